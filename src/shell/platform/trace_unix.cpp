// The trace on Unix: one write(2) a line to a file or a descriptor the
// benchmark hands over, stamped with CLOCK_MONOTONIC as the benchmark's own
// clock is.
#include "trace_p.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

namespace trace::platform {

namespace {
int g_fd = -1;
}

bool open(const char *target)
{
    if (std::strncmp(target, "fd:", 3) == 0)
        g_fd = std::atoi(target + 3);
    else
        g_fd = ::open(target, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    return g_fd >= 0;
}

void writeLine(const char *line, std::size_t length)
{
    [[maybe_unused]] auto n = ::write(g_fd, line, length);
}

bool loopSleeps()
{
    return true;
}

long long nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

} // namespace trace::platform
