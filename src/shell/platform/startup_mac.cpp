// Start-up on macOS: the desktop is always there (no X server and no
// DISPLAY to name it), so nothing is refused for want of a display and
// nothing below the toolkit writes to standard error to be held back. The
// standard streams are mended as on every POSIX system (startup_posix.cpp).
#include "startup.h"
#include "startup_p.h"

namespace startup {

// A Mac's session has its desktop whatever the environment says: DISPLAY
// is set only where an X server for other programs runs beside it.
QString missingDisplayReason(int, char **)
{
    return {};
}

// Nothing is looked for in a runtime directory here.
QString unusableRuntimeDir()
{
    return {};
}

} // namespace startup

namespace startup::platform {

bool holdStandardError()
{
    return false;
}

void releaseStandardError(bool) {}

QString whyNoDisplay(const QString &name)
{
    return QStringLiteral("the macOS desktop %1 cannot be used.").arg(name);
}

void prepareToolkit(int, char **) {}

void toolkitStarted() {}

} // namespace startup::platform
