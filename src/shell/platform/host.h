// What the program runs inside, where that is more than a desktop: in a
// browser, the page around the game. host_wasm.cpp is the page's,
// host_stub.cpp everyone else's (nothing to do); CMake picks one.
#pragma once

#include <QSettings>

class FormRuntime;

namespace host {

// Called once the screens are registered, before the first is shown. In a
// browser the game takes the page's whole window as full screen takes a
// screen and follows its size; F11 asks the browser for its own full screen;
// the page learns of the game's first frame (its loading cover goes) and of
// its end (a tab cannot be closed: a plain page stays, to play again).
void adopt(FormRuntime &runtime);

// How the game's settings are kept: an INI file beside the user's other
// settings (on Windows too: Qt creates the registry key on every read); in
// a browser, the page's local storage, which outlives a reload.
QSettings::Format settingsFormat();

// What the game keeps (the children's record, the settings) has just been
// written. In a browser the page's files live in memory and are copied into
// the browser's own storage now, so that a reload or an offline start finds
// them; on a desktop they are on disk already.
void keepStorage();

} // namespace host
