// The clips played on the sound card, through Qt Multimedia on a thread of
// their own, so that a slow or missing sound server never holds up a window.
#pragma once

#include "voice.h"

class QThread;
class SoundWorker;

class AudioPlayer : public ClipPlayer
{
public:
    AudioPlayer();
    // Waits a moment for the sound thread to end, never longer.
    ~AudioPlayer() override;

    // Starts the sound thread, which connects to the sound system and reads
    // the clips; until then, and when there is no sound, nothing is heard.
    void start();
    // Starts it a moment after the window has painted its first frame, so
    // that nothing of the sound system comes before the first picture.
    void startAfterFirstPaint(QObject *window);

    void play(const QString &clip) override;
    void stop() override;

private:
    bool m_started = false;
    QThread *m_thread = nullptr;
    SoundWorker *m_worker = nullptr;
};
