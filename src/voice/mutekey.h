// Ctrl+M on any window of the game mutes the voice, and unmutes it again.
#pragma once

class Voice;

// Watches every key press of the application for as long as the voice lives.
void installMuteKey(Voice &voice);
