// Registers the game's three screens with the runtime, the menu first to show.
#pragma once

#include "frmgameaaaa.h"

#include <vector>

class FormRuntime;
class Voice;

// With a voice, the two drills speak through it. The menu offers the
// entries' screens too (registered by their owners).
void registerScreens(FormRuntime &runtime, Voice *voice = nullptr, std::vector<MenuEntry> entries = {});
