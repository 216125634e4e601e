// Registers the game's three screens with the runtime, the menu first to show.
#pragma once

class FormRuntime;

void registerScreens(FormRuntime &runtime);
