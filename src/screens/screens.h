// Registers the game's three screens with the runtime.
#pragma once

class FormRuntime;

void registerScreens(FormRuntime &runtime);
