// The part of the player that speaks to the sound system through Qt
// Multimedia, where the game has no sound module of its own for it (Windows):
// built as a module of its own, which the program loads once the menu has
// painted, so that it starts without the sound libraries. It gives the
// schedule a stream's primitives on a QAudioSink, and tells it what the
// sink says; what the sink does differently by platform is in qtsink_*.cpp.
#include "soundschedule.h"

#include "qtsink_p.h"
#include "wavclip.h"

#include <QAudioSink>
#include <QMediaDevices>
#include <QTimer>

#include <utility>

namespace {

// How often what a stream could not take at once is written on, and how
// often the sink is asked how far it has played.
constexpr int FeedMs = 10;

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

} // namespace

// Lives on the sound thread: one sink while clips come. Qt's sink cannot be
// told to drop what it holds: for that it is closed and a new one opened.
class PlayingWorker final : public SoundSchedule
{
public:
    PlayingWorker(void (*say)(SoundNews), SoundPromise promise) : SoundSchedule(say, promise)
    {
        m_feed.setInterval(FeedMs);
        QObject::connect(&m_feed, &QTimer::timeout, this, [this] { feed(); });
    }

    ~PlayingWorker() override { closeSink(); }

protected:
    void reach() override
    {
        m_device = QMediaDevices::defaultAudioOutput();
        if (m_device.isNull())
            lost();
        else
            reached();
    }

    void openStream(const WavFormat &format) override
    {
        m_clipFormat = audioFormat(format);
        if (openSink())
            streamReady();
        else
            lost();
    }

    void write(const QByteArray &samples) override
    {
        if (!m_sink)
            return;
        m_pending = qtsink::fed(m_clipFormat, samples);
        m_fedUs = m_sink->format().durationForBytes(qint32(m_pending.size()));
        m_playing = false;
        m_holds = true;
        taken();
    }

    void drop() override
    {
        if (!m_sink || !m_holds)
            return;
        // What a sink holds goes only with it.
        closeSink();
        if (!openSink())
            lost();
    }

    void pause() override
    {
        m_playing = false;
        m_feed.stop();
        if (m_sink && qtsink::pausesBetweenClips() && m_sink->state() != QAudio::SuspendedState)
            m_sink->suspend();
    }

    void resume() override
    {
        if (!m_sink)
            return;
        if (m_sink->state() == QAudio::SuspendedState)
            m_sink->resume();
        m_startUs = m_sink->processedUSecs();
        m_playing = true;
        // Qt does not tell the sink's latency.
        heardIn(0);
        feed();
        m_feed.start();
    }

    void closeStream() override { closeSink(); }

    void letGo() override { closeSink(); }

private:
    bool openSink()
    {
        if (m_device.isNull())
            m_device = QMediaDevices::defaultAudioOutput();
        if (m_device.isNull())
            return false;
        const QAudioFormat format = qtsink::streamFormat(m_clipFormat);
        // No parent: each is deleted on its own, once back in the event loop.
        auto *sink = new QAudioSink(m_device, format);
        sink->setBufferSize(format.bytesForDuration(qtsink::roomUs()));
        QIODevice *io = sink->start();
        // A stream whose server went away has no room left (-1).
        if (!io || sink->error() == QAudio::OpenError || sink->error() == QAudio::FatalError
            || sink->bytesFree() < 0) {
            delete sink;
            return false;
        }
        QObject::connect(sink, &QAudioSink::stateChanged, this, [this, sink](QAudio::State state) {
            if (sink != m_sink)
                return;
            if (state == QAudio::StoppedState || (state == QAudio::IdleState && gone())) {
                // The server went away under the stream.
                goneAway();
            } else if (state == QAudio::IdleState) {
                feed();
            }
        });
        m_sink = sink;
        m_io = io;
        return true;
    }

    // Writes as much of the clip as the stream takes (all of it where the
    // sound server holds it, no more than the stream's buffer on Windows),
    // and tells the schedule once the sink has played all it was fed.
    void feed()
    {
        if (!m_sink || !m_playing)
            return;
        if (gone()) {
            goneAway();
            return;
        }
        if (!m_pending.isEmpty()) {
            const qint64 written = m_io->write(m_pending);
            if (written < 0)
                m_pending.clear();
            else
                m_pending.remove(0, written);
        }
        if (m_pending.isEmpty()
            && (m_sink->state() == QAudio::IdleState || m_sink->processedUSecs() - m_startUs >= m_fedUs)) {
            m_playing = false;
            m_holds = false;
            m_feed.stop();
            playedOut();
        }
    }

    // An idle sink has all its room free. One with none left has lost its
    // device (on Windows, and under wine when the sound server goes away):
    // it goes on taking samples and saying it played them, and its count of
    // what it played stands still.
    bool gone() const { return m_sink->state() == QAudio::IdleState && m_sink->bytesFree() <= 0; }

    // The next try opens whatever output is the default by then.
    void goneAway()
    {
        closeSink();
        m_device = QAudioDevice();
        lost();
    }

    void closeSink()
    {
        m_pending.clear();
        m_feed.stop();
        m_playing = false;
        m_holds = false;
        if (QAudioSink *sink = std::exchange(m_sink, nullptr)) {
            m_io = nullptr;
            sink->disconnect(this);
            sink->stop();
            sink->deleteLater();
        }
    }

    QAudioDevice m_device;
    QAudioFormat m_clipFormat;    // the clips' own format
    QAudioSink *m_sink = nullptr; // the stream, while clips come
    QIODevice *m_io = nullptr;    // where its samples are written
    QByteArray m_pending;         // what the stream has not taken yet
    qint64 m_fedUs = 0;           // how long what the clip was fed plays
    qint64 m_startUs = 0;         // the sink's count of what it played, at the clip's start
    bool m_playing = false;       // a clip is being fed and played
    bool m_holds = false;         // the sink holds some of a clip not yet played out
    QTimer m_feed;                // feeds it on and asks how far it has played
};

extern "C" Q_DECL_EXPORT SoundWorker *huruf_make_sound_worker(void (*say)(SoundNews), SoundPromise promise)
{
    return new PlayingWorker(say, promise);
}
