// Start-up: what is mended before the toolkit starts, and the one line the
// game ends with, status 1, where it cannot start on the display it is given.
#pragma once

#include <QSize>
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

// Why no display can be had when nothing names one (no DISPLAY, no
// WAYLAND_DISPLAY, no QT_QPA_PLATFORM and no -platform or -display option),
// or when the X display named is one the toolkit would misread (a space or
// a line break in its name, a screen number that is not one). Such a start
// is refused without starting the toolkit. Empty otherwise: the toolkit is
// to try.
QString missingDisplayReason(int argc, char **argv);

// The runtime directory (XDG_RUNTIME_DIR) where it cannot be used: not a
// folder, or not the user's own. Empty where it is unset or can be used.
QString unusableRuntimeDir();

// Where the game's largest window, of that size in pixels at scale 1 and
// drawn at the windowed scale, would not fit the area (in the toolkit's
// pixels, which are pixelRatio of the screen's) with room for a window
// manager's frame: the largest windowed scale at which it fits, yet never
// one that draws it smaller on the screen than at its own size. The
// windowed scale where it fits.
double fittingScale(double windowedScale, QSize window, double pixelRatio, QSize area);

// Once the application object stands: fittingScale on the primary screen,
// saying so in one line where the windows are brought down.
double fitToScreen(double windowedScale, QSize window);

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
