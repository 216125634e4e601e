// Registers the game's three screens with the runtime, the menu first to show.
#pragma once

class FormRuntime;
class Voice;

// With a voice, the two drills speak through it.
void registerScreens(FormRuntime &runtime, Voice *voice = nullptr);
