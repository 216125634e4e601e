// The trace in a browser: the page has no files, so every line goes to the
// browser's console (the program's standard output), whatever HURUF_TRACE
// names; stamped with the page's monotonic clock.
#include "trace_p.h"

#include <QDeadlineTimer>

#include <cstdio>

namespace trace::platform {

bool open(const char *)
{
    return true;
}

void writeLine(const char *line, std::size_t length)
{
    std::fwrite(line, 1, length, stdout);
    std::fflush(stdout);
}

bool loopSleeps()
{
    return false;
}

long long nowNs()
{
    return QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
}

} // namespace trace::platform
