// The one schedule of the clips, for every sound module: which clip is heard
// (the newest), when one asked for is too old to be heard, when the stream
// rests and when it closes, what is said when the output is lost and back,
// and how often a lost output is tried again. A module gives only a stream's
// primitives and tells the schedule what the sound system says.
#pragma once

#include "soundworker.h"
#include "wavclip.h"

#include <QTimer>

class SoundSchedule : public SoundWorker
{
public:
    // A clip asked for is played if the stream can take it this soon after
    // (a falling letter is on the screen for well over a second); later, it
    // would belong to a turn that has moved on, and is let go.
    static constexpr int FreshMs = 250;
    // The stream stays open this long after the last clip, so that the clips
    // of a drill (a turn every few seconds at the slowest pace) all find it
    // open and are heard at once; then it closes and the server can rest.
    static constexpr int QuietMs = 30000;
    // After the output was lost (or never found), a clip asked for sooner
    // than this after the last try is played silently: no new try.
    static constexpr int RetryMs = 500;
    // A stream not ready this long after it was asked for is taken for none:
    // a hung server holds up nothing.
    static constexpr int ReadyMs = 2000;
    // A clip not played out this long after the server said it would be has
    // been held up (the server stopped, or swamped): what is left of it is
    // dropped, so that it is not heard late once the server goes on.
    static constexpr int HeldUpMs = FreshMs;

    SoundSchedule(void (*say)(SoundNews), SoundPromise promise);

    // Reads every clip, by name and resource path (a clip the program lacks
    // stops it at once, with the clip's name), and reaches for the output.
    void open(const QHash<QString, QString> &clipPaths) override;
    // On the sound thread, before it ends: lets go of the sound system.
    void close() override;

    // The schedule's timer: the stream given up on or closed when its time
    // has come. Called by the worker's own timer, or by a test that moved
    // the clock.
    void tick();

protected:
    void serve(const QString &clip) override;

    // What a sound module gives. Each may tell the schedule what happened
    // from inside, or later from the sound system's events.

    // Connects to the sound system ahead of the first clip, so that a
    // missing output is said at once (reached() or lost()).
    virtual void reach() {}
    // Opens a stream for clips of this format, running and empty; then
    // streamReady(), or lost().
    virtual void openStream(const WavFormat &format) = 0;
    // Writes a clip into the held, emptied stream, from where the sound
    // system reads; then taken(), once it holds the clip.
    virtual void write(const QByteArray &samples) = 0;
    // Drops all the stream holds. No taken() or playedOut() comes for what
    // was queued before.
    virtual void drop() = 0;
    // Holds the stream where it is, and lets it play on; after resume(),
    // heardIn() once the sound system tells when the clip's first sample is
    // heard, and playedOut() once all of it has been.
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Closes the stream (and a connection that never became ready).
    virtual void closeStream() = 0;
    // Lets go of the sound system, at the end.
    virtual void letGo() {}
    // The monotonic clock, in nanoseconds.
    virtual qint64 nowNs() const;

    // What a module tells.
    void reached();     // the sound system answered: an output is there
    void streamReady(); // the stream opened by openStream() stands
    void taken();       // the clip written last is held, with nothing before it
    void heardIn(qint64 us); // the clip playing is first heard this long from now
    void playedOut();   // the stream's clip has been heard to its end
    void lost();        // the output went away, or never came; the module has let go of it

private:
    enum class Stream { Closed, Opening, Open };

    void play(const WavClip &clip);
    void stop();
    void start();
    void shut();
    qint64 nowMs() const { return nowNs() / 1000000; }
    void reschedule();

    void (*m_say)(SoundNews);
    SoundPromise m_promise;
    QHash<QString, WavClip> m_clips;
    QTimer m_timer; // the next of the deadlines below

    Stream m_stream = Stream::Closed;
    WavFormat m_format{WavFormat::Int16, 1, 1}; // the stream's
    qint64 m_openedAt = 0;      // when the stream was asked for
    qint64 m_lastAskedAt = 0;   // when the last clip was asked for (the quiet counts from then)
    const WavClip *m_wanted = nullptr; // a clip waiting for the stream
    QString m_wantedName;
    qint64 m_askedAt = 0;       // when it was asked for
    const WavClip *m_writing = nullptr; // written, not yet taken
    QString m_writingName;
    QString m_playingName;
    qsizetype m_writingSize = 0;
    bool m_paused = false;      // the stream is held
    bool m_playing = false;     // its clip is being heard
    bool m_reaching = false;    // reach() has not been answered yet
    qint64 m_reachedFor = 0;    // since when
    bool m_reached = false;     // an output was found once
    bool m_lost = false;        // no output: plays silently
    qint64 m_triedAt = 0;       // the last try to open the output while lost
    qint64 m_playsFor = 0;      // how long the clip playing sounds
    qint64 m_outBy = 0;         // when it is to have played out, at the latest
};

