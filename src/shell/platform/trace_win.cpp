// The trace on Windows: a file opened for appending, unbuffered so that each
// line is written whole at once, stamped with Qt's monotonic clock.
#include "trace_p.h"

#include <QDeadlineTimer>

#include <cstdio>

namespace trace::platform {

namespace {
std::FILE *g_file = nullptr;
}

bool open(const char *target)
{
    g_file = std::fopen(target, "ab");
    if (g_file)
        std::setvbuf(g_file, nullptr, _IONBF, 0);
    return g_file != nullptr;
}

void writeLine(const char *line, std::size_t length)
{
    std::fwrite(line, 1, length, g_file);
}

bool loopSleeps()
{
    return true;
}

long long nowNs()
{
    return QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
}

} // namespace trace::platform
