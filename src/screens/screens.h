// Registers the game's three screens with the runtime, the menu first to show.
#pragma once

#include "frmgameaaaa.h"

#include <QSize>

#include <vector>

class FormRuntime;
class Record;
class Voice;

// With a voice, the two drills speak through it; with a record, they write
// each answer of a child playing into it. The menu offers the entries'
// screens too (registered by their owners).
void registerScreens(FormRuntime &runtime, Voice *voice = nullptr, Record *record = nullptr,
                     std::vector<MenuEntry> entries = {});

// The largest of the screens' client areas at scale 1, in pixels: what a
// screen must have room for.
QSize largestWindow();
