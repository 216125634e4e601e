// libpulse's main loop on the sound thread's Qt event loop: its helpers.
#include "pulsemainloop.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/time.h>
#include <time.h>

#include <algorithm>
#include <limits>

namespace pulsemainloop {
namespace {

// libpulse's timeval: wall-clock time, or the monotonic clock when this bit
// of its microseconds is set (libpulse sets it only for its own main loop,
// but a timeval is read as it says).
constexpr suseconds_t MonotonicBit = suseconds_t(1) << 30;

// The seconds are widened to 64 bits before the multiplication: a present-day wall-clock time in
// microseconds is far beyond 32 bits.
long long microseconds(const timeval &tv) { return qint64(tv.tv_sec) * 1000000 + tv.tv_usec; }

// Milliseconds from now until the time a timer event is set for, rounded up.
int msUntil(const timeval *when)
{
    // A copy, since the clock bit has to be cleared before the arithmetic and the caller's timeval
    // is const.
    timeval at = *when;
    qint64 now;
    // Microseconds proper stay below 1000000, far under 1 << 30, so the bit cannot be part of the
    // time. Now must be read from the same clock: the two count from different starting points,
    // and their difference would mean nothing.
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
    // 1 us left gives 1 ms and 1500 us give 2 ms; rounded down, the timer could fire before its
    // time. A time already past gives 0, and a very long wait is capped at what QTimer's int can
    // hold.
    const qint64 us = microseconds(at) - now;
    return us <= 0 ? 0 : int(std::min<qint64>((us + 999) / 1000, std::numeric_limits<int>::max()));
}

} // namespace
} // namespace pulsemainloop

// Nested in QtMainLoop so that these static functions, which have the plain signatures libpulse's
// table asks for, can reach the private m_events.
struct QtMainLoop::Adapter
{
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
        // The event's own copy: the callback is handed a pointer to it, long after the caller's
        // timeval may be gone.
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

    // Relies on the constructor having put the QtMainLoop itself in userdata; the loop must
    // therefore stay at its address while libpulse holds the table.
    static QtMainLoop *loop(pa_mainloop_api *api) { return static_cast<QtMainLoop *>(api->userdata); }
    // To libpulse a handle is an opaque pointer that it only hands back. Each cast must return to
    // exactly the type the matching New function cast from.
    static IoEvent *io(pa_io_event *e) { return reinterpret_cast<IoEvent *>(e); }
    static TimeEvent *time(pa_time_event *e) { return reinterpret_cast<TimeEvent *>(e); }
    static DeferEvent *defer(pa_defer_event *e) { return reinterpret_cast<DeferEvent *>(e); }

    static pa_io_event *ioNew(pa_mainloop_api *api, int fd, pa_io_event_flags_t events,
                              pa_io_event_cb_t callback, void *userdata)
    {
        // Made as a child of m_events, so this has to run on the thread that m_events belongs to,
        // as Qt requires of parent and child.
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
        // A descriptor ready both ways gives two calls, each with one flag. Nothing of the event
        // is touched after the callback returns, since the callback may have freed it.
        QObject::connect(&e->write, &QSocketNotifier::activated, e, [api, e, handle, fd] {
            e->callback(api, handle, fd, PA_IO_EVENT_OUTPUT, e->userdata);
        });
        ioEnable(handle, events);
        return handle;
    }
    static void ioEnable(pa_io_event *handle, pa_io_event_flags_t events)
    {
        IoEvent *e = io(handle);
        // PA_IO_EVENT_NULL switches both notifiers off but keeps the event, which can be enabled
        // again later.
        e->read.setEnabled(events & PA_IO_EVENT_INPUT);
        e->write.setEnabled(events & PA_IO_EVENT_OUTPUT);
    }
    static void ioFree(pa_io_event *handle)
    {
        IoEvent *e = io(handle);
        // Silenced before the destroy callback runs: that callback may release userdata, which no
        // later activation may then use. The object itself must still exist here, as its handle is
        // passed along.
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
        // Qt's default coarse timer may be off by about 5%, some 50 ms on a one-second wait.
        e->timer.setTimerType(Qt::PreciseTimer);
        auto *handle = reinterpret_cast<pa_time_event *>(e);
        QObject::connect(&e->timer, &QTimer::timeout, e, [api, e, handle] {
            e->callback(api, handle, &e->when, e->userdata);
        });
        // Goes through timeRestart so that a null time leaves the new event unarmed.
        timeRestart(handle, when);
        return handle;
    }
    static void timeRestart(pa_time_event *handle, const timeval *when)
    {
        TimeEvent *e = time(handle);
        // No time means disarmed: the event stays and can be set again.
        if (!when) {
            e->timer.stop();
            return;
        }
        e->when = *when;
        // Starting a running timer replaces its old deadline. A time already past fires on a later
        // turn of the event loop, not from inside this call.
        e->timer.start(pulsemainloop::msUntil(when));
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
        // Not single-shot: the callback comes again on each turn of the loop until libpulse
        // disables or frees the event, so one left enabled keeps the thread busy.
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
        // Enabling a call that is already enabled leaves its timer as it runs.
        if (!enable)
            e->timer.stop();
        else if (!e->timer.isActive())
            e->timer.start();
    }
    static void deferFree(pa_defer_event *handle)
    {
        DeferEvent *e = defer(handle);
        // The timer repeats, so without this it could fire again before the deferred deletion.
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
};

QtMainLoop::QtMainLoop()
{
    m_api.userdata = this;
    m_api.io_new = Adapter::ioNew;
    m_api.io_enable = Adapter::ioEnable;
    m_api.io_free = Adapter::ioFree;
    m_api.io_set_destroy = Adapter::ioSetDestroy;
    m_api.time_new = Adapter::timeNew;
    m_api.time_restart = Adapter::timeRestart;
    m_api.time_free = Adapter::timeFree;
    m_api.time_set_destroy = Adapter::timeSetDestroy;
    m_api.defer_new = Adapter::deferNew;
    m_api.defer_enable = Adapter::deferEnable;
    m_api.defer_free = Adapter::deferFree;
    m_api.defer_set_destroy = Adapter::deferSetDestroy;
    // The loop belongs to the thread, not to libpulse: a request to quit is ignored, but the entry
    // is filled so that calling it is harmless.
    m_api.quit = [](pa_mainloop_api *, int) {};
}
