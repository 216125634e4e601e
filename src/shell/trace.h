// An opt-in trace of what the benchmark measures: when each window shows its
// first complete frame, how many pixels each event-loop pass repaints, and
// when each timer ticks. Off unless HURUF_TRACE names a file (or fd:N); off,
// it costs one test of a flag per timer tick and nothing else.
#pragma once

class QObject;

namespace trace {

namespace detail {
extern bool g_on;
void tick(const QObject *timer);
} // namespace detail

// Reads HURUF_TRACE and, when set, starts watching paints. Call once, after
// the QApplication exists.
void install();

inline bool enabled() { return detail::g_on; }

// One line for a timer's tick, named by its window and its own name.
inline void tick(const QObject *timer)
{
    if (detail::g_on)
        detail::tick(timer);
}

} // namespace trace
