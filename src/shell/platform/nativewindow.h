// The game's windows below Qt, on the X window system: their legacy title,
// a window destroyed by another program, whether a window manager runs and
// where the X server has a window.
// Elsewhere these do nothing.
#pragma once

#include <functional>

class QWidget;

namespace nativewindow {

// Writes the window's legacy X title (WM_NAME) in UTF-8, as its modern one
// is: Qt writes it in the locale's encoding, which mangles Arabic under the
// C locale.
void setLegacyTitle(QWidget *window);

// Whether another program destroyed the window's native window (an
// "xdotool windowclose", say) since it was made; asking forgets it, as the
// caller then makes a new one. Watching starts with the first call.
bool takeDestroyedElsewhere(QWidget *window);

// Calls back from the event loop, as the X server tells it, with each
// top-level window of the game whose native window another program has just
// destroyed (the one callback given last). Nothing elsewhere.
void whenDestroyedElsewhere(std::function<void(QWidget *)> callback);

// Whether a window manager runs on the window's X display: it then covers
// the screen with a full-screen window, and gives the window back the place
// it had before when it leaves full screen. False elsewhere.
bool hasWindowManager();

// Whether the window manager shows the window full screen now, as the
// window's _NET_WM_STATE says: what the manager has done, where Qt's own
// state is what the game last asked for. False where no manager runs.
bool managerShowsFullScreen(QWidget *window);

// Tells the toolkit the window's place and size as the X server has them
// now. After a storm of full-screen changes the toolkit can be left
// believing a size the window no longer has (the window manager's last
// answer lost among the others), and then draws for that size. The belief
// is corrected a moment later, through the usual events. Nothing elsewhere.
void refreshGeometry(QWidget *window);

// Whether the window's size as the toolkit believes it is the one the X
// server has (to a pixel at a fractional scale factor). True elsewhere.
bool sizeIsCurrent(QWidget *window);

// How many screens the X server of that display name (":1", "host:0.1")
// says it has, connecting as any X client does; 0 where no connection is
// taken (nothing there, or authorisation refused) and off the X window system.
int xScreenCount(const char *displayName);

} // namespace nativewindow
