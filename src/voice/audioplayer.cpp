// The clips played on the sound card, through the platform's sound module on
// a thread of their own, so that a slow or missing sound server never holds
// up a window.
#include "audioplayer.h"

#include "soundworker.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <utility>

namespace {

// How long after the first frame the sound thread starts.
constexpr int StartDelayMs = 100;

// The sound thread's own complaints (a missing server, a failed stream) are
// the user's world, not the game's: they are summed up in one line of ours.
// They come from the sound thread and from the sound client library's own
// threads, which Qt did not start and which have no Qt event dispatcher;
// every other thread's messages go on as they came.
std::atomic<QThread *> g_soundThread{nullptr};
// The runtime directory that was set aside, if one was.
QString g_unusableRuntimeDir;
QtMessageHandler g_previousHandler = nullptr;

bool fromSound()
{
    QThread *here = QThread::currentThread();
    if (here == g_soundThread.load())
        return true;
    const QCoreApplication *app = QCoreApplication::instance();
    return app && here != app->thread() && !here->eventDispatcher();
}

void filterMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg && fromSound())
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// One line for each change the user would want to know of; the worker says
// each once.
void sayNews(SoundNews news)
{
    switch (news) {
    case SoundNews::NoOutput:
        std::fputs("huruf: no sound output; playing silently\n", stderr);
        break;
    case SoundNews::Lost:
        std::fputs("huruf: the sound output is lost; playing silently until it is back\n", stderr);
        break;
    case SoundNews::Back:
        std::fputs("huruf: the sound output is back\n", stderr);
        break;
    }
}

} // namespace

struct AudioPlayer::Sound
{
    std::thread thread;
    QSemaphore ready;      // the sound thread stands, soundThread and loop set
    QSemaphore ended;      // its event loop has ended and the worker is gone
    QThread *soundThread = nullptr;
    QEventLoop *loop = nullptr;
    SoundWorker *worker = nullptr;
    bool filtering = false;
};

void AudioPlayer::setAsideRuntimeDir(const QString &unusable)
{
    if (unusable.isEmpty())
        return;
    // Made as Qt would make its own stand-in (private to the user), kept
    // for as long as the game runs.
    static QTemporaryDir aside(QDir::tempPath() + QStringLiteral("/huruf-runtime-XXXXXX"));
    if (!aside.isValid())
        return;
    g_unusableRuntimeDir = unusable;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(aside.path()));
}

AudioPlayer::AudioPlayer() : m_sound(std::make_unique<Sound>()) {}

AudioPlayer::~AudioPlayer()
{
    if (m_sound->thread.joinable())
        qFatal("AudioPlayer: destroyed while its sound thread runs (shutdown() first)");
    if (m_sound->filtering) {
        // Ours unless a handler was installed after it, which then stays.
        const QtMessageHandler current = qInstallMessageHandler(g_previousHandler);
        if (current != filterMessages)
            qInstallMessageHandler(current);
        g_soundThread = nullptr;
    }
}

bool AudioPlayer::shutdown(QDeadlineTimer deadline)
{
    if (!m_sound->thread.joinable())
        return true;
    SoundWorker *worker = std::exchange(m_sound->worker, nullptr);
    QMetaObject::invokeMethod(worker, [worker, loop = m_sound->loop] {
        worker->close();
        loop->quit();
    }, Qt::QueuedConnection);
    if (!m_sound->ended.tryAcquire(1, int(std::max<qint64>(0, deadline.remainingTime())))) {
        // Held up in the sound system: left to the end of the process.
        m_sound->thread.detach();
        return false;
    }
    // Only the thread's own end is left: joined, so that no thread is still
    // going away while the process ends.
    m_sound->thread.join();
    return true;
}

void AudioPlayer::start(void (*loaded)())
{
    if (m_started)
        return;
    m_started = true;
    g_previousHandler = qInstallMessageHandler(filterMessages);
    m_sound->filtering = true;
    if (!g_unusableRuntimeDir.isEmpty()) {
        std::fprintf(stderr, "huruf: no sound output: the runtime directory %s cannot be used; playing silently\n",
                     qPrintable(g_unusableRuntimeDir));
        return;
    }
    // The sound module beside the program (a build tree), else where it is
    // installed; without it the game plays silently.
    const QString here = QCoreApplication::applicationDirPath() + u'/';
    QString module = here + QStringLiteral(HURUF_SOUND_MODULE_FILE);
    if (!QFileInfo::exists(module))
        module = here + QStringLiteral(HURUF_SOUND_MODULE);
    const auto make = reinterpret_cast<MakeSoundWorker>(QLibrary(module).resolve(MakeSoundWorkerSymbol));
    if (!make) {
        sayNews(SoundNews::NoOutput);
        return;
    }
    if (loaded)
        loaded();
    QHash<QString, QString> clipPaths;
    for (const QString &name : clips::names())
        clipPaths.insert(name, clips::path(name));
    m_sound->thread = std::thread([this, make, clipPaths] {
        QEventLoop loop;
        m_sound->loop = &loop;
        m_sound->soundThread = QThread::currentThread();
        g_soundThread = m_sound->soundThread;
        // Made here, so that it and all it makes belong to this thread.
        m_sound->worker = make(&sayNews);
        SoundWorker *worker = m_sound->worker;
        m_sound->ready.release();
        worker->open(clipPaths);
        loop.exec();
        // What the worker let go of (its last stream) goes before it does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete worker;
        m_sound->ended.release();
    });
    // Only until the worker stands: it has not spoken to the sound system yet.
    m_sound->ready.acquire();
}

void AudioPlayer::startAfterFirstPaint(QObject *window, void (*loaded)())
{
    // One look at the window's events, removed once it has painted.
    class FirstPaint : public QObject
    {
    public:
        FirstPaint(QObject *window, AudioPlayer &player, void (*loaded)())
            : QObject(window), m_player(player), m_loaded(loaded) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint) {
                // A moment after the pass of the event loop that paints the
                // frame, so that nothing of the sound system competes with it.
                QTimer::singleShot(StartDelayMs, parent(), [p = &m_player, l = m_loaded] { p->start(l); });
                deleteLater();
                parent()->removeEventFilter(this);
            }
            return false;
        }

    private:
        AudioPlayer &m_player;
        void (*m_loaded)();
    };
    window->installEventFilter(new FirstPaint(window, *this, loaded));
}

void AudioPlayer::play(const QString &clip)
{
    if (m_sound->worker)
        m_sound->worker->ask(clip);
}

void AudioPlayer::stop()
{
    if (m_sound->worker)
        m_sound->worker->ask(QString());
}
