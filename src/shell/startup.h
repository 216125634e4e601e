// Start-up: what is mended before the toolkit starts, and the one line the
// game ends with, status 1, where it cannot start on the display it is given.
#pragma once

#include <QString>

namespace startup {

// Reopens any of the standard streams that is closed on /dev/null, so that
// the display connection never takes descriptor 2 and a warning never ends up
// in it.
void reopenClosedStreams();

// QT_SCALE_FACTOR: from 1 to 8 the toolkit's own; from 0.25 to below 1 taken
// from the toolkit (which draws only a corner of each window below 1) and
// returned, the scale the game's windows are to draw at; anything else (the
// toolkit would draw nothing and never end) dropped, saying so in one line.
// Returns 1 where the game's windows draw at their own size.
double takeScaleFactor();

// Why no display can be had when nothing names one: no DISPLAY, no
// WAYLAND_DISPLAY, no QT_QPA_PLATFORM and no -platform or -display option.
// Such a start is refused without starting the toolkit. Empty otherwise: the
// toolkit is to try.
QString missingDisplayReason(int argc, char **argv);

// Prints the reason in one line; returns the status the program ends with.
int refuse(const QString &reason);

// For as long as it lives, the toolkit's start-up messages are held back and
// a fatal error of its platform ends the program with one line of ours and
// status 1 (no abort, no core dump). Made just before the application object.
class PlatformStart
{
public:
    PlatformStart(int argc, char **argv);
    ~PlatformStart();
    PlatformStart(const PlatformStart &) = delete;
    PlatformStart &operator=(const PlatformStart &) = delete;

    // Once the application object stands: a platform that gave no screen, or
    // one with too few colours to draw on, is refused the same way. Otherwise
    // the held messages go on to the ordinary output.
    void started();
};

} // namespace startup
