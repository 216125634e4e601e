// The clips played on the sound card, through the platform's sound module on
// a thread of their own, so that a slow or missing sound server never holds
// up a window.
#pragma once

#include "voice.h"

#include <QDeadlineTimer>

#include <memory>

class QObject;

class AudioPlayer : public ClipPlayer
{
public:
    AudioPlayer();

    // Before the toolkit starts, given the runtime directory (XDG_RUNTIME_DIR)
    // where it cannot be used (not a folder, not the user's own), or nothing.
    // That is where the sound server would be found, and where Qt and the
    // sound library each complain of it: it is set aside for a private one of
    // the game's, so that they stay quiet, and the player says so in its one
    // line and plays silently.
    static void setAsideRuntimeDir(const QString &unusable);
    // Takes back the message filter. A player whose sound thread still runs
    // (shutdown() not called) is a mistake, and stops the program.
    ~AudioPlayer() override;

    // Starts the sound thread, which connects to the sound system and reads
    // the clips; until then, and when there is no sound, nothing is heard.
    // loaded, when given, runs once the sound libraries are in the process:
    // from then on their own clean-up runs at every exit of the process.
    void start(void (*loaded)() = nullptr);
    // Starts it a moment after the window has painted its first frame, so
    // that nothing of the sound system comes before the first picture.
    void startAfterFirstPaint(QObject *window, void (*loaded)() = nullptr);

    // Ends the sound thread, waiting for it until the deadline and never
    // longer. True when it has ended (or never started). False when it is
    // still held up, by a sound server that takes the connection and never
    // answers: then the sound libraries' clean-up at the end of the process
    // would wait for it too, and the process is to end without it.
    bool shutdown(QDeadlineTimer deadline);

    void play(const QString &clip) override;
    void stop() override;

private:
    // What plays the clips, the platform's: the sound thread and its worker
    // (audioplayer.cpp), or a browser's Web Audio (audioplayer_wasm.cpp).
    struct Sound;
    std::unique_ptr<Sound> m_sound;
    bool m_started = false;
};
