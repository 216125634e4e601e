// The part of the player that speaks to the sound server on Linux (PulseAudio,
// or PipeWire's server in its place) through libpulse, built as a module of
// its own: the program loads it once the menu has painted, so that it starts
// without the sound libraries. libpulse runs in the sound thread's own event
// loop: it starts no thread, and between clips nothing wakes up.
#include "soundworker.h"

#include "wavclip.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <pulse/context.h>
#include <pulse/mainloop-api.h>
#include <pulse/stream.h>

#include <sys/time.h>
#include <time.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// What the sound server holds ahead of what it plays: the stream's latency
// beyond the sink's own. A clip is written whole at once; this only sets
// how much the server asks before it starts playing.
constexpr int BufferMs = 40;
// The stream stays open this long after the last clip, so that the clips of
// a drill (a turn every few seconds at the slowest pace) all find it open and
// are heard at once; then it closes and the sound server can rest.
constexpr int QuietMs = 30000;
// A stream that has played its clip out is paused (corked) this long after,
// so that between clips neither the game nor the server does anything for it.
constexpr int RestAfterMs = 100;
// After the output was lost (or never found), a clip asked for sooner than
// this after the last try is played silently: no new try.
constexpr int RetryMs = 500;
// A server that takes the connection (or the stream) and has not made it
// ready after this long is taken for none: a hung server holds up nothing.
constexpr int ReadyMs = 2000;
// A clip asked for while the connection or the stream is being made is
// played once they stand if it is still this fresh (a falling letter is on
// the screen for well over a second), else it is let go: heard later, it
// would belong to a turn that has moved on.
constexpr int FreshMs = 250;

// libpulse's timeval: wall-clock time, or the monotonic clock when this bit
// of its microseconds is set (libpulse sets it only for its own main loop,
// but a timeval is read as it says).
constexpr suseconds_t MonotonicBit = suseconds_t(1) << 30;

qint64 microseconds(const timeval &tv) { return qint64(tv.tv_sec) * 1000000 + tv.tv_usec; }

// Milliseconds from now until the time a timer event is set for, rounded up.
int msUntil(const timeval *when)
{
    timeval at = *when;
    qint64 now;
    if (at.tv_usec & MonotonicBit) {
        at.tv_usec &= ~MonotonicBit;
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        now = qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    } else {
        timeval tv;
        gettimeofday(&tv, nullptr);
        now = microseconds(tv);
    }
    const qint64 us = microseconds(at) - now;
    return us <= 0 ? 0 : int(std::min<qint64>((us + 999) / 1000, std::numeric_limits<int>::max()));
}

// The sound thread's Qt event loop as libpulse's main loop: a socket notifier
// for each descriptor it watches, a single-shot timer for each of its timer
// events, and a zero timer for each deferred call while it is enabled. Only
// what libpulse has asked to be watched is: between clips that is one socket,
// which the server writes to only when something happens.
class QtMainLoop
{
public:
    QtMainLoop()
    {
        m_api.userdata = this;
        m_api.io_new = ioNew;
        m_api.io_enable = ioEnable;
        m_api.io_free = ioFree;
        m_api.io_set_destroy = ioSetDestroy;
        m_api.time_new = timeNew;
        m_api.time_restart = timeRestart;
        m_api.time_free = timeFree;
        m_api.time_set_destroy = timeSetDestroy;
        m_api.defer_new = deferNew;
        m_api.defer_enable = deferEnable;
        m_api.defer_free = deferFree;
        m_api.defer_set_destroy = deferSetDestroy;
        m_api.quit = [](pa_mainloop_api *, int) {};
    }
    QtMainLoop(const QtMainLoop &) = delete;
    QtMainLoop &operator=(const QtMainLoop &) = delete;

    pa_mainloop_api *api() { return &m_api; }

private:
    // Each event is a child of m_events, so that none outlives the loop. One
    // that libpulse frees is stopped at once and deleted once back in the
    // event loop: libpulse often frees an event from its own callback.
    struct IoEvent : QObject
    {
        QSocketNotifier read, write;
        pa_mainloop_api *api;
        pa_io_event_cb_t callback;
        void *userdata;
        pa_io_event_destroy_cb_t destroy = nullptr;
        IoEvent(int fd, QObject *parent)
            : QObject(parent), read(fd, QSocketNotifier::Read), write(fd, QSocketNotifier::Write) {}
    };
    struct TimeEvent : QObject
    {
        QTimer timer;
        timeval when{};
        pa_mainloop_api *api;
        pa_time_event_cb_t callback;
        void *userdata;
        pa_time_event_destroy_cb_t destroy = nullptr;
        using QObject::QObject;
    };
    struct DeferEvent : QObject
    {
        QTimer timer;
        pa_mainloop_api *api;
        pa_defer_event_cb_t callback;
        void *userdata;
        pa_defer_event_destroy_cb_t destroy = nullptr;
        using QObject::QObject;
    };

    static QtMainLoop *loop(pa_mainloop_api *api) { return static_cast<QtMainLoop *>(api->userdata); }
    static IoEvent *io(pa_io_event *e) { return reinterpret_cast<IoEvent *>(e); }
    static TimeEvent *time(pa_time_event *e) { return reinterpret_cast<TimeEvent *>(e); }
    static DeferEvent *defer(pa_defer_event *e) { return reinterpret_cast<DeferEvent *>(e); }

    static pa_io_event *ioNew(pa_mainloop_api *api, int fd, pa_io_event_flags_t events,
                              pa_io_event_cb_t callback, void *userdata)
    {
        auto *e = new IoEvent(fd, &loop(api)->m_events);
        e->api = api;
        e->callback = callback;
        e->userdata = userdata;
        auto *handle = reinterpret_cast<pa_io_event *>(e);
        // A hang-up or an error shows as readable (or writable), which the
        // library then reads (or writes) and finds out.
        QObject::connect(&e->read, &QSocketNotifier::activated, e, [api, e, handle, fd] {
            e->callback(api, handle, fd, PA_IO_EVENT_INPUT, e->userdata);
        });
        QObject::connect(&e->write, &QSocketNotifier::activated, e, [api, e, handle, fd] {
            e->callback(api, handle, fd, PA_IO_EVENT_OUTPUT, e->userdata);
        });
        ioEnable(handle, events);
        return handle;
    }
    static void ioEnable(pa_io_event *handle, pa_io_event_flags_t events)
    {
        IoEvent *e = io(handle);
        e->read.setEnabled(events & PA_IO_EVENT_INPUT);
        e->write.setEnabled(events & PA_IO_EVENT_OUTPUT);
    }
    static void ioFree(pa_io_event *handle)
    {
        IoEvent *e = io(handle);
        e->read.setEnabled(false);
        e->write.setEnabled(false);
        e->disconnect();
        e->read.disconnect();
        e->write.disconnect();
        if (e->destroy)
            e->destroy(e->api, handle, e->userdata);
        e->deleteLater();
    }
    static void ioSetDestroy(pa_io_event *handle, pa_io_event_destroy_cb_t destroy) { io(handle)->destroy = destroy; }

    static pa_time_event *timeNew(pa_mainloop_api *api, const timeval *when, pa_time_event_cb_t callback,
                                  void *userdata)
    {
        auto *e = new TimeEvent(&loop(api)->m_events);
        e->api = api;
        e->callback = callback;
        e->userdata = userdata;
        e->timer.setSingleShot(true);
        e->timer.setTimerType(Qt::PreciseTimer);
        auto *handle = reinterpret_cast<pa_time_event *>(e);
        QObject::connect(&e->timer, &QTimer::timeout, e, [api, e, handle] {
            e->callback(api, handle, &e->when, e->userdata);
        });
        timeRestart(handle, when);
        return handle;
    }
    static void timeRestart(pa_time_event *handle, const timeval *when)
    {
        TimeEvent *e = time(handle);
        if (!when) {
            e->timer.stop();
            return;
        }
        e->when = *when;
        e->timer.start(msUntil(when));
    }
    static void timeFree(pa_time_event *handle)
    {
        TimeEvent *e = time(handle);
        e->timer.stop();
        e->timer.disconnect();
        if (e->destroy)
            e->destroy(e->api, handle, e->userdata);
        e->deleteLater();
    }
    static void timeSetDestroy(pa_time_event *handle, pa_time_event_destroy_cb_t destroy)
    {
        time(handle)->destroy = destroy;
    }

    static pa_defer_event *deferNew(pa_mainloop_api *api, pa_defer_event_cb_t callback, void *userdata)
    {
        auto *e = new DeferEvent(&loop(api)->m_events);
        e->api = api;
        e->callback = callback;
        e->userdata = userdata;
        e->timer.setInterval(0);
        auto *handle = reinterpret_cast<pa_defer_event *>(e);
        QObject::connect(&e->timer, &QTimer::timeout, e, [api, e, handle] {
            e->callback(api, handle, e->userdata);
        });
        e->timer.start(); // a new deferred call is enabled
        return handle;
    }
    static void deferEnable(pa_defer_event *handle, int enable)
    {
        DeferEvent *e = defer(handle);
        if (!enable)
            e->timer.stop();
        else if (!e->timer.isActive())
            e->timer.start();
    }
    static void deferFree(pa_defer_event *handle)
    {
        DeferEvent *e = defer(handle);
        e->timer.stop();
        e->timer.disconnect();
        if (e->destroy)
            e->destroy(e->api, handle, e->userdata);
        e->deleteLater();
    }
    static void deferSetDestroy(pa_defer_event *handle, pa_defer_event_destroy_cb_t destroy)
    {
        defer(handle)->destroy = destroy;
    }

    pa_mainloop_api m_api{};
    QObject m_events; // every event not yet deleted
};

// A clip's sample format as the server names it (WAV samples are
// little-endian).
pa_sample_spec serverLayout(const WavFormat &format)
{
    pa_sample_spec layout;
    switch (format.sampleFormat()) {
    case WavFormat::UInt8: layout.format = PA_SAMPLE_U8; break;
    case WavFormat::Int16: layout.format = PA_SAMPLE_S16LE; break;
    case WavFormat::Int32: layout.format = PA_SAMPLE_S32LE; break;
    case WavFormat::Float: layout.format = PA_SAMPLE_FLOAT32LE; break;
    }
    layout.channels = uint8_t(format.channelCount());
    layout.rate = uint32_t(format.sampleRate());
    return layout;
}

} // namespace

// Lives on the sound thread: one connection to the server, held from the
// start, and one stream on it, open while clips come, each clip written into
// it whole the moment it is asked for. Everything is asked of the server
// without waiting for its answer; its answers come as events of the thread's
// loop.
class PulseWorker final : public SoundWorker
{
public:
    explicit PulseWorker(void (*say)(SoundNews)) : m_say(say)
    {
        m_quiet.setSingleShot(true);
        m_quiet.setInterval(QuietMs);
        QObject::connect(&m_quiet, &QTimer::timeout, this, [this] { closeStream(); });
        m_rest.setSingleShot(true);
        QObject::connect(&m_rest, &QTimer::timeout, this, [this] { rest(); });
        m_waiting.setSingleShot(true);
        m_waiting.setInterval(ReadyMs);
        QObject::connect(&m_waiting, &QTimer::timeout, this, [this] { fail(); });
    }

    ~PulseWorker() override { disconnectServer(); }

    void open(const QHash<QString, QString> &clipPaths) override
    {
        m_clips = readClips(clipPaths);
        // Connected from the start, so that a missing server is said at once
        // and the first clip finds the connection made.
        connectServer();
    }

    void close() override { disconnectServer(); }

protected:
    void play(const QString &name) override
    {
        auto it = m_clips.constFind(name);
        if (it == m_clips.constEnd())
            return;
        m_quiet.start();
        if (!m_context) {
            if (m_lost && m_tried.isValid() && !m_tried.hasExpired(RetryMs))
                return; // silently, until the output is back
            connectServer();
            if (!m_context)
                return;
        }
        m_wanted = &*it;
        m_asked.start();
        serve();
    }

    void stop() override
    {
        m_wanted = nullptr;
        if (sounding())
            cut();
        if (m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY && !m_corked)
            cork(true);
        m_rest.stop();
    }

private:
    // Plays the clip asked for, once the connection and its stream stand.
    void serve()
    {
        if (!m_wanted || !m_context || pa_context_get_state(m_context) != PA_CONTEXT_READY)
            return;
        const WavClip &clip = *std::exchange(m_wanted, nullptr);
        if (m_stream && m_streamFormat != clip.format)
            closeStream();
        if (!m_stream) {
            m_wanted = &clip;
            openStream(clip.format);
            return;
        }
        if (pa_stream_get_state(m_stream) != PA_STREAM_READY) {
            m_wanted = &clip;
            return;
        }
        if (m_asked.hasExpired(FreshMs)) {
            // The connection took too long: this turn has moved on.
            if (!m_corked)
                cork(true);
            return;
        }
        // One still sounding is cut at once: what the server holds of it is
        // dropped, and the new clip plays from there.
        if (sounding())
            cut();
        pa_stream_write(m_stream, clip.samples.constData(), size_t(clip.samples.size()), nullptr, 0,
                        PA_SEEK_RELATIVE);
        // A clip shorter than what the server waits for before it starts.
        const pa_buffer_attr *attr = pa_stream_get_buffer_attr(m_stream);
        if (attr && attr->prebuf != uint32_t(-1) && size_t(clip.samples.size()) < attr->prebuf)
            pa_operation_unref(pa_stream_trigger(m_stream, nullptr, nullptr));
        if (m_corked)
            cork(false);
        m_sounding.start();
        m_soundingMs = clip.format.durationForBytes(clip.samples.size()) / 1000 + BufferMs;
        m_rest.start(int(m_soundingMs) + RestAfterMs);
    }

    bool sounding() const { return m_stream && m_sounding.isValid() && !m_sounding.hasExpired(m_soundingMs); }

    void cut()
    {
        if (pa_operation *o = pa_stream_flush(m_stream, nullptr, nullptr))
            pa_operation_unref(o);
        m_sounding.invalidate();
    }

    void cork(bool corked)
    {
        if (pa_operation *o = pa_stream_cork(m_stream, corked, nullptr, nullptr))
            pa_operation_unref(o);
        m_corked = corked;
    }

    // Pauses the stream once its clip has played out: the server then holds
    // it without asking for more.
    void rest()
    {
        if (m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY && !m_corked)
            cork(true);
        m_sounding.invalidate();
    }

    void connectServer()
    {
        m_tried.start();
        pa_context *context = pa_context_new(m_loop.api(), "Huruf");
        if (!context) {
            fail();
            return;
        }
        m_context = context;
        pa_context_set_state_callback(context, &PulseWorker::contextChanged, this);
        m_waiting.start();
        // Never starts a server of its own: where there is none the game
        // plays silently. A failure may be told at once, from inside.
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && m_context == context)
            fail();
    }

    static void contextChanged(pa_context *context, void *self)
    {
        auto *worker = static_cast<PulseWorker *>(self);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            worker->m_heard = true;
            // The stream is made at the first clip; until then the server
            // has nothing to say.
            if (worker->m_wanted)
                worker->serve();
            else
                worker->m_waiting.stop();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            // The server went away (or was never there).
            worker->fail();
            break;
        default:
            break;
        }
    }

    void openStream(const WavFormat &format)
    {
        const pa_sample_spec layout = serverLayout(format);
        pa_stream *stream = pa_stream_new(m_context, "voice", &layout, nullptr);
        if (!stream) {
            fail();
            return;
        }
        m_stream = stream;
        m_streamFormat = format;
        m_corked = false;
        pa_stream_set_state_callback(stream, &PulseWorker::streamChanged, this);
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(pa_usec_to_bytes(BufferMs * 1000, &layout));
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(-1);
        attr.fragsize = uint32_t(-1);
        m_waiting.start();
        if (pa_stream_connect_playback(stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0
            && m_stream == stream)
            fail();
    }

    static void streamChanged(pa_stream *stream, void *self)
    {
        auto *worker = static_cast<PulseWorker *>(self);
        switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            // The voice is back once a clip can be heard again.
            worker->m_waiting.stop();
            worker->backIfLost();
            worker->serve();
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            // The server took the stream away (its sink gone, say).
            worker->fail();
            break;
        default:
            break;
        }
    }

    void backIfLost()
    {
        if (std::exchange(m_lost, false))
            m_say(SoundNews::Back);
    }

    // The output is gone, or never came: lets go of the connection and plays
    // silently until a clip finds it back; says so once.
    void fail()
    {
        disconnectServer();
        if (!m_lost) {
            m_lost = true;
            m_say(m_heard ? SoundNews::Lost : SoundNews::NoOutput);
        }
    }

    void closeStream()
    {
        m_rest.stop();
        m_sounding.invalidate();
        if (pa_stream *stream = std::exchange(m_stream, nullptr)) {
            pa_stream_set_state_callback(stream, nullptr, nullptr);
            if (pa_stream_get_state(stream) == PA_STREAM_READY)
                pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
    }

    void disconnectServer()
    {
        closeStream();
        m_waiting.stop();
        m_wanted = nullptr;
        if (pa_context *context = std::exchange(m_context, nullptr)) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
    }

    void (*m_say)(SoundNews);
    QtMainLoop m_loop;              // libpulse's events, in this thread's loop
    QHash<QString, WavClip> m_clips;
    pa_context *m_context = nullptr; // the connection to the server
    pa_stream *m_stream = nullptr;  // the stream, while clips come
    WavFormat m_streamFormat{WavFormat::Int16, 1, 1};
    bool m_corked = false;          // paused between clips
    const WavClip *m_wanted = nullptr; // the clip to play once the stream stands
    QElapsedTimer m_asked;          // since it was asked for
    QTimer m_waiting;               // gives up on a server that does not answer
    QTimer m_quiet;                 // closes the stream when no clip came for a while
    QTimer m_rest;                  // pauses it once its clip has played out
    QElapsedTimer m_sounding;       // since the clip playing was written
    qint64 m_soundingMs = 0;        // how long it sounds from then
    bool m_heard = false;           // an output was found once
    bool m_lost = false;            // no output: plays silently
    QElapsedTimer m_tried;          // since the last try to connect
};

extern "C" Q_DECL_EXPORT SoundWorker *huruf_make_sound_worker(void (*say)(SoundNews))
{
    return new PulseWorker(say);
}
