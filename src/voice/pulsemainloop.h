// The sound thread's Qt event loop as libpulse's main loop: libpulse runs
// in the thread's own loop, starts no thread, and between clips nothing
// wakes up.
#pragma once

#include <QObject>

#include <pulse/mainloop-api.h>

// The sound thread's Qt event loop as libpulse's main loop: a socket notifier
// for each descriptor it watches, a single-shot timer for each of its timer
// events, and a zero timer for each deferred call while it is enabled. Only
// what libpulse has asked to be watched is: between clips that is one socket,
// which the server writes to only when something happens.
class QtMainLoop
{
public:
    QtMainLoop();
    QtMainLoop(const QtMainLoop &) = delete;
    QtMainLoop &operator=(const QtMainLoop &) = delete;

    pa_mainloop_api *api() { return &m_api; }

private:
    struct Adapter; // libpulse's calls, made into Qt's objects

    pa_mainloop_api m_api{};
    QObject m_events; // every event not yet deleted
};
