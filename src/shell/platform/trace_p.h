// The trace's output and clock, which differ by platform: CMake picks one of
// trace_unix.cpp, trace_win.cpp and trace_wasm.cpp.
#pragma once

#include <cstddef>

namespace trace::platform {

// Opens where HURUF_TRACE points: a file (appended to) or "fd:N", an open
// descriptor. False when it cannot be written.
bool open(const char *target);

// Writes one whole line at once, so that lines of several processes sharing
// the output never interleave.
void writeLine(const char *line, std::size_t length);

// Whether the event loop sleeps between passes (and says so, aboutToBlock).
// A browser page's does not: control goes back to the page instead.
bool loopSleeps();

// The monotonic clock, in nanoseconds.
long long nowNs();

} // namespace trace::platform
