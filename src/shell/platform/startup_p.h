// Start-up: what differs by platform, behind one interface. startup.cpp holds
// what every platform shares; startup_unix.cpp, startup_mac.cpp,
// startup_win.cpp and startup_wasm.cpp each answer these for their own (the
// first two with startup_posix.cpp beside them), and CMake picks one.
#pragma once

#include <QString>

namespace startup {

// A variable of the environment, nullptr when it is unset or empty.
const char *env(const char *name);

// The value of a toolkit option ("-platform x" or "--platform x"), as Qt
// reads its own command line; nullptr when it is not given.
const char *option(int argc, char **argv, const char *name);

} // namespace startup

namespace startup::platform {

// Sends what libraries below the toolkit write to standard error themselves
// (Xlib's "Authorization required, ...") somewhere it can be held back while
// the toolkit starts. False where nothing needs holding.
bool holdStandardError();

// Standard error is the terminal's (or the log's) again; what was written
// meanwhile is passed on or dropped.
void releaseStandardError(bool passOn);

// Why the toolkit could not open the display of that name (as its "could not
// connect to display" message gives it): only the words of the line are
// chosen here, the toolkit has already failed.
QString whyNoDisplay(const QString &name);

// What the platform asks of the toolkit where the user's own options and
// environment ask nothing else: before the application object is made, and
// once it stands.
void prepareToolkit(int argc, char **argv);
void toolkitStarted();

} // namespace startup::platform
