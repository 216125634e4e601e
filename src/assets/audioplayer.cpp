// The clips played on the sound card, through Qt Multimedia on a thread of
// their own, so that a slow or missing sound server never holds up a window.
#include "audioplayer.h"

#include "wavclip.h"

#include <QAudioSink>
#include <QEvent>
#include <QHash>
#include <QMediaDevices>
#include <QResource>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Silence played after each clip: the sound server still holds the clip's
// last samples when the sink has handed it all over, and stopping then would
// cut them off.
constexpr int TailMs = 150;
// How long after the first frame the sound thread starts.
constexpr int StartDelayMs = 100;
// How long the way out waits for the sound thread: a server that does not
// answer must not keep the game from ending.
constexpr int ExitWaitMs = 300;

// The sound thread's own complaints (a missing server, a failed stream) are
// the user's world, not the game's: they are summed up in one line of ours.
std::atomic<QThread *> g_soundThread{nullptr};
QtMessageHandler g_previousHandler = nullptr;

void filterMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool fromSound = QThread::currentThread() == g_soundThread.load()
        || QByteArray(context.category ? context.category : "").startsWith("qt.multimedia")
        || message.startsWith(QLatin1String("PulseAudioService"));
    if (fromSound && type != QtFatalMsg)
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

void sayNoSound()
{
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        std::fputs("huruf: no sound output; playing silently\n", stderr);
}

// A clip's samples and then TailMs of silence, read in place.
class ClipDevice : public QIODevice
{
public:
    ClipDevice(const WavClip &clip, QObject *parent)
        : QIODevice(parent), m_samples(clip.samples),
          m_size(clip.samples.size() + clip.format.bytesForDuration(TailMs * 1000))
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 most) override
    {
        const qint64 at = pos();
        const qint64 n = std::min(most, m_size - at);
        const qint64 fromClip = std::clamp<qint64>(m_samples.size() - at, 0, n);
        if (fromClip > 0)
            std::memcpy(data, m_samples.constData() + at, size_t(fromClip));
        std::memset(data + fromClip, 0, size_t(n - fromClip));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_samples;
    qint64 m_size;
};

} // namespace

// Lives on the sound thread: one sink, fed one clip at a time.
class SoundWorker : public QObject
{
public:
    // The number of the newest request. While the thread is still connecting,
    // requests wait in its queue; once it is ready, only the newest is played
    // (each would stop the one before anyway).
    std::atomic<int> latest{0};

    void open()
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            sayNoSound();
            return;
        }
        m_device = device;
        // Every clip is read once here, so that a clip the table names but
        // the program lacks stops it at once, with the clip's name.
        for (const QString &name : clips::names()) {
            const QResource resource(clips::path(name));
            if (!resource.isValid())
                qFatal("voice: the clip %s is missing", qPrintable(resource.fileName()));
            // Built in uncompressed: the samples stay where they lie.
            const QByteArray bytes = QByteArray::fromRawData(
                reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size()));
            const std::optional<WavClip> clip = readWav(bytes);
            if (!clip || resource.compressionAlgorithm() != QResource::NoCompression)
                qFatal("voice: the clip %s is not a PCM WAV file", qPrintable(resource.fileName()));
            m_clips.insert(name, *clip);
        }
    }

    void play(const QString &name)
    {
        auto it = m_clips.constFind(name);
        if (m_device.isNull() || it == m_clips.constEnd())
            return;
        stop();
        // A sink of its own for each clip: nothing the last one still has to
        // say (a late "idle") can reach the new one.
        auto *sink = new QAudioSink(m_device, it->format, this);
        auto *samples = new ClipDevice(*it, sink);
        QObject::connect(sink, &QAudioSink::stateChanged, this, [this, sink](QAudio::State s) {
            // Stopped once it has played out: an idle sink would go on waking
            // the thread for more.
            if (s == QAudio::IdleState)
                stop();
            else if (s == QAudio::StoppedState && sink->error() == QAudio::OpenError)
                sayNoSound();
        });
        m_sink = sink;
        sink->start(samples);
    }

    void stop()
    {
        if (QAudioSink *sink = std::exchange(m_sink, nullptr)) {
            sink->disconnect(this);
            sink->stop();
            sink->deleteLater();
        }
    }

    void close()
    {
        stop();
        thread()->quit();
    }

private:
    QAudioDevice m_device;
    QHash<QString, WavClip> m_clips;
    QAudioSink *m_sink = nullptr; // the one playing, if any
};

AudioPlayer::AudioPlayer() = default;

AudioPlayer::~AudioPlayer()
{
    if (!m_thread)
        return;
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->close(); }, Qt::QueuedConnection);
    if (m_thread->wait(QDeadlineTimer(ExitWaitMs))) {
        delete m_worker;
        delete m_thread;
        return;
    }
    // The thread is still waiting on a sound server that does not answer, and
    // Qt's own clean-up at the end of the process would wait for it too. The
    // windows are gone and nothing is left to save: end here, with the status
    // the exit buttons give.
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

void AudioPlayer::start()
{
    if (m_thread)
        return;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("sound"));
    g_soundThread = m_thread;
    g_previousHandler = qInstallMessageHandler(filterMessages);
    m_worker = new SoundWorker;
    m_worker->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::started, m_worker, [w = m_worker] { w->open(); });
    m_thread->start();
}

void AudioPlayer::startAfterFirstPaint(QObject *window)
{
    // One look at the window's events, removed once it has painted.
    class FirstPaint : public QObject
    {
    public:
        FirstPaint(QObject *window, AudioPlayer &player) : QObject(window), m_player(player) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint) {
                // A moment after the pass of the event loop that paints the
                // frame, so that nothing of the sound system competes with it.
                QTimer::singleShot(StartDelayMs, parent(), [p = &m_player] { p->start(); });
                deleteLater();
                parent()->removeEventFilter(this);
            }
            return false;
        }

    private:
        AudioPlayer &m_player;
    };
    window->installEventFilter(new FirstPaint(window, *this));
}

void AudioPlayer::play(const QString &clip)
{
    if (!m_worker)
        return;
    const int request = ++m_worker->latest;
    QMetaObject::invokeMethod(m_worker, [w = m_worker, clip, request] {
        if (request == w->latest)
            w->play(clip);
    }, Qt::QueuedConnection);
}

void AudioPlayer::stop()
{
    if (!m_worker)
        return;
    ++m_worker->latest;
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->stop(); }, Qt::QueuedConnection);
}
