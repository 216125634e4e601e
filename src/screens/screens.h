// Registers the game's three screens with the runtime, the menu first to show.
#pragma once

class FormRuntime;
class Record;
class Voice;

// With a voice, the two drills speak through it; with a record, they write
// each answer of a child playing into it.
void registerScreens(FormRuntime &runtime, Voice *voice = nullptr, Record *record = nullptr);
