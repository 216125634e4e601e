// Start-up on every POSIX system, under X or Wayland (startup_unix.cpp) and
// on macOS (startup_mac.cpp) alike: the standard streams.
#include "startup.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace startup {

void reopenClosedStreams()
{
    // In order, so that /dev/null opens on the lowest closed descriptor.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        } else if (null == fd) {
            ::fcntl(fd, F_SETFD, 0); // a standard stream outlives exec
        }
    }
}

} // namespace startup
