// Registers the game's three screens with the runtime, the menu first to show.
#pragma once

#include <QSize>

class FormRuntime;
class Voice;

// With a voice, the two drills speak through it.
void registerScreens(FormRuntime &runtime, Voice *voice = nullptr);

// The largest of the screens' client areas at scale 1, in pixels: what a
// screen must have room for.
QSize largestWindow();
