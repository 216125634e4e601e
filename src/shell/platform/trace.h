// An opt-in trace of what the benchmark measures: when each window shows its
// first complete frame, how many pixels each event-loop pass repaints, when
// each timer ticks and each clip a drill asks the voice for; and each mouse
// press, and the game's full-screen mode with each window's change of it
// (asked, answered, left unanswered), for the real-window tests. Off unless HURUF_TRACE names a file (or
// fd:N); off, it costs one test of a flag per timer tick or clip and nothing
// else.
#pragma once

class QObject;

namespace trace {

namespace detail {
extern bool g_on;
void tick(const QObject *timer);
void say(const QObject *window, const char *clip);
void note(const char *what, const char *name);
} // namespace detail

// Reads HURUF_TRACE and, when set, starts watching paints. Call once, after
// the QApplication exists.
void install();

// One line for a timer's tick, named by its window and its own name.
inline void tick(const QObject *timer)
{
    if (detail::g_on)
        detail::tick(timer);
}

// One line for a clip a window asks to be played, named by the window.
inline void say(const QObject *window, const char *clip)
{
    if (detail::g_on)
        detail::say(window, clip);
}

// One line for something that happens to the game as a whole, and what it
// happens to ("unloaded frmgameB", "ended huruf"), where the platform tells it.
inline void note(const char *what, const char *name)
{
    if (detail::g_on)
        detail::note(what, name);
}

} // namespace trace
