// The part of the player that speaks to the sound system through Qt
// Multimedia, where the game has no sound module of its own for it (Windows):
// built as a module of its own, which the program loads once the menu has
// painted, so that it starts without the sound libraries.
#include "soundworker.h"

#include "wavclip.h"

#include <QAudioSink>
#include <QElapsedTimer>
#include <QHash>
#include <QMediaDevices>
#include <QTimer>

#include <cstring>

namespace {

// Qt's sink on Windows (CMake says where): it mixes in floats, and it takes
// no more of a clip at once than its buffer holds, the rest being fed as it
// plays.
constexpr bool WindowsSink = HURUF_SOUND_WINDOWS_SINK;

// What the sound server holds ahead of what it plays: the stream's latency
// beyond the sink's own. A clip is written whole at once; this only sets
// how much the server asks before it starts playing.
constexpr int BufferMs = 40;
// Windows' sink plays what it holds at once, however much, and takes no more
// than it has room for: there the stream has room for the longest clip, so
// that each is written whole and never runs dry on a busy machine.
constexpr int WindowsRoomMs = 2500;
// The stream stays open this long after the last clip, so that the clips of
// a drill (a turn every few seconds at the slowest pace) all find it open and
// are heard at once; then it closes and the sound system can rest.
constexpr int QuietMs = 30000;
// A stream that has played its clip out is paused this long after, so that
// between clips neither the game nor the server does anything for it.
constexpr int RestAfterMs = 100;
// After the output was lost (or never found), a clip asked for sooner than
// this after the last try is played silently: no new try.
constexpr int RetryMs = 500;
// How often what a stream could not take at once is written on.
constexpr int FeedMs = 10;
// Windows' sink holds a clip's last samples back until more come: silence
// this long after each clip plays them out.
constexpr int TailMs = 60;

// A clip's format as Qt names it.
QAudioFormat audioFormat(const WavFormat &wav)
{
    QAudioFormat format;
    switch (wav.sampleFormat()) {
    case WavFormat::UInt8: format.setSampleFormat(QAudioFormat::UInt8); break;
    case WavFormat::Int16: format.setSampleFormat(QAudioFormat::Int16); break;
    case WavFormat::Int32: format.setSampleFormat(QAudioFormat::Int32); break;
    case WavFormat::Float: format.setSampleFormat(QAudioFormat::Float); break;
    }
    format.setChannelCount(wav.channelCount());
    format.setSampleRate(wav.sampleRate());
    return format;
}

// Qt would convert 16-bit samples to the floats Windows mixes in through a
// converter of the system's (a Media Foundation transform, which wine
// lacks): the clips are handed over as floats there, each converted as it
// is played.
bool widened(const QAudioFormat &clip)
{
    return WindowsSink && clip.sampleFormat() == QAudioFormat::Int16;
}

// The format a clip is written to the stream in.
QAudioFormat streamFormat(const QAudioFormat &clip)
{
    QAudioFormat format = clip;
    if (widened(clip))
        format.setSampleFormat(QAudioFormat::Float);
    return format;
}

// 16-bit samples as floats.
QByteArray asFloats(const QByteArray &samples)
{
    const qsizetype count = samples.size() / qsizetype(sizeof(qint16));
    QByteArray out(count * qsizetype(sizeof(float)), Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i) {
        qint16 sample;
        std::memcpy(&sample, samples.constData() + i * qsizetype(sizeof sample), sizeof sample);
        const float f = float(sample) / 32768.0f;
        std::memcpy(out.data() + i * qsizetype(sizeof f), &f, sizeof f);
    }
    return out;
}

} // namespace

// Lives on the sound thread: one stream, open while clips come, each clip
// written into it whole the moment it is asked for.
class PlayingWorker final : public SoundWorker
{
public:
    explicit PlayingWorker(void (*say)(SoundNews)) : m_say(say)
    {
        m_quiet.setSingleShot(true);
        m_quiet.setInterval(QuietMs);
        QObject::connect(&m_quiet, &QTimer::timeout, this, [this] { closeStream(); });
        m_rest.setSingleShot(true);
        QObject::connect(&m_rest, &QTimer::timeout, this, [this] { rest(); });
        m_feed.setInterval(FeedMs);
        QObject::connect(&m_feed, &QTimer::timeout, this, [this] { feed(); });
    }

    void open(const QHash<QString, QString> &clipPaths) override
    {
        m_clips = readClips(clipPaths);
        m_device = QMediaDevices::defaultAudioOutput();
        if (m_device.isNull())
            lose(SoundNews::NoOutput);
    }

    void close() override
    {
        closeStream();
    }

protected:
    void play(const QString &name) override
    {
        auto it = m_clips.constFind(name);
        if (it == m_clips.constEnd())
            return;
        m_quiet.start();
        // One still sounding is cut at once: the server cannot be told to
        // drop what it holds, so the stream is closed and a new one opened.
        if (sounding())
            closeStream();
        const QAudioFormat clipFormat = audioFormat(it->format);
        const QAudioFormat format = streamFormat(clipFormat);
        if (!openStream(format))
            return; // silently, until the output is back
        if (m_sink->state() == QAudio::SuspendedState)
            m_sink->resume();
        m_pending = widened(clipFormat) ? asFloats(it->samples) : it->samples;
        if (WindowsSink)
            m_pending.append(QByteArray(format.bytesForDuration(TailMs * 1000), '\0'));
        feed();
        m_sounding.start();
        m_soundingMs = it->format.durationForBytes(it->samples.size()) / 1000 + BufferMs;
        m_rest.start(int(m_soundingMs) + RestAfterMs);
    }

    void stop() override
    {
        if (sounding())
            closeStream();
    }

private:
    // Pauses the stream between clips: the toolkit stops polling it, and the
    // server holds it without playing silence.
    void rest()
    {
        // Windows' sink does not poll between clips; it is left as it plays.
        if (WindowsSink)
            return;
        if (!m_pending.isEmpty()) {
            m_rest.start(RestAfterMs); // still being fed
            return;
        }
        if (m_sink && m_sink->state() != QAudio::SuspendedState && streamStands(m_sink->format()))
            m_sink->suspend();
    }

    bool sounding() const { return m_sink && m_sounding.isValid() && !m_sounding.hasExpired(m_soundingMs); }

    // Whether the stream is there, in the clip's format, and not failed.
    bool streamStands(const QAudioFormat &format) const
    {
        // A stream whose server went away has no room left (-1); writing to it
        // would fail inside the sound library.
        return m_sink && m_sink->format() == format && m_sink->state() != QAudio::StoppedState
               && m_sink->bytesFree() >= 0;
    }

    bool openStream(const QAudioFormat &format)
    {
        if (streamStands(format))
            return true;
        if (m_sink && !m_lost)
            lose(SoundNews::Lost);
        closeStream();
        if (m_lost) {
            if (m_tried.isValid() && !m_tried.hasExpired(RetryMs))
                return false;
            m_tried.start();
        }
        if (m_device.isNull())
            m_device = QMediaDevices::defaultAudioOutput();
        if (m_device.isNull())
            return false;
        // No parent: each is deleted on its own, once back in the event loop.
        auto *sink = new QAudioSink(m_device, format);
        sink->setBufferSize(format.bytesForDuration((WindowsSink ? WindowsRoomMs : BufferMs) * 1000));
        QIODevice *io = sink->start();
        if (!io || sink->error() == QAudio::OpenError || sink->error() == QAudio::FatalError) {
            delete sink;
            if (!m_lost)
                lose(SoundNews::NoOutput);
            return false;
        }
        QObject::connect(sink, &QAudioSink::stateChanged, this, [this, sink](QAudio::State state) {
            // The server went away under the stream.
            if (state == QAudio::StoppedState && sink == m_sink && !m_lost)
                lose(SoundNews::Lost);
        });
        m_sink = sink;
        m_io = io;
        if (std::exchange(m_lost, false))
            m_say(SoundNews::Back);
        return true;
    }

    // Writes as much of the clip as the stream takes: all of it at once where
    // the sound server holds it (PulseAudio), no more than the stream's
    // buffer on Windows, the rest as room is made.
    void feed()
    {
        const qint64 written = m_io ? m_io->write(m_pending) : -1;
        if (written < 0)
            m_pending.clear();
        else
            m_pending.remove(0, written);
        if (m_pending.isEmpty())
            m_feed.stop();
        else if (!m_feed.isActive())
            m_feed.start();
    }

    void closeStream()
    {
        m_pending.clear();
        m_feed.stop();
        m_sounding.invalidate();
        m_rest.stop();
        if (QAudioSink *sink = std::exchange(m_sink, nullptr)) {
            m_io = nullptr;
            sink->disconnect(this);
            sink->stop();
            sink->deleteLater();
        }
    }

    // Plays silently from now on, until a stream opens again; says so once.
    void lose(SoundNews news)
    {
        m_lost = true;
        m_tried.start();
        m_say(news);
    }

    void (*m_say)(SoundNews);
    QAudioDevice m_device;
    QHash<QString, WavClip> m_clips;
    QAudioSink *m_sink = nullptr; // the stream, while clips come
    QIODevice *m_io = nullptr;    // where its samples are written
    QByteArray m_pending;         // what the stream has not taken yet
    QTimer m_feed;                // writes it on as the stream makes room
    QTimer m_quiet;               // closes the stream when no clip came for a while
    QTimer m_rest;                // pauses it once its clip has played out
    QElapsedTimer m_sounding;     // since the clip playing was written
    qint64 m_soundingMs = 0;      // how long it sounds from then
    bool m_lost = false;          // no output: plays silently
    QElapsedTimer m_tried;        // since the last try to open the output
};

extern "C" Q_DECL_EXPORT SoundWorker *huruf_make_sound_worker(void (*say)(SoundNews))
{
    return new PlayingWorker(say);
}
