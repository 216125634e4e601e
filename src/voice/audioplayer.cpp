// The clips played on the sound card, through Qt Multimedia on a thread of
// their own, so that a slow or missing sound server never holds up a window.
#include "audioplayer.h"

#include "soundworker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLibrary>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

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

} // namespace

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
    if (m_started)
        return;
    m_started = true;
    g_previousHandler = qInstallMessageHandler(filterMessages);
    // The sound module beside the program (a build tree), else where it is
    // installed; without it the game plays silently.
    const QString here = QCoreApplication::applicationDirPath() + u'/';
    QString module = here + QStringLiteral(HURUF_SOUND_MODULE_FILE);
    if (!QFileInfo::exists(module))
        module = here + QStringLiteral(HURUF_SOUND_MODULE);
    const auto make = reinterpret_cast<MakeSoundWorker>(QLibrary(module).resolve(MakeSoundWorkerSymbol));
    if (!make) {
        sayNoSound();
        return;
    }
    QHash<QString, QString> clipPaths;
    for (const QString &name : clips::names())
        clipPaths.insert(name, clips::path(name));
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("sound"));
    g_soundThread = m_thread;
    m_worker = make(&sayNoSound);
    m_worker->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::started, m_worker, [w = m_worker, clipPaths] { w->open(clipPaths); });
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
