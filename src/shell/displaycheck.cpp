// Whether a graphical display can be reached, asked before Qt starts (Qt's
// own start-up aborts the process when it finds none).
#include "displaycheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char *env(const char *name)
{
    const char *v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// A local X display ":N" or "unix:N" answers on its socket; for other forms
// (a remote host) leave the answer to the toolkit.
bool localXDisplayAnswers(const std::string &display)
{
    std::string rest;
    if (display.rfind(':', 0) == 0)
        rest = display.substr(1);
    else if (display.rfind("unix:", 0) == 0)
        rest = display.substr(5);
    else
        return true;
    const std::string number = rest.substr(0, rest.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return true;
    const std::string path = "/tmp/.X11-unix/X" + number;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0;
    if (!ok) {
        // Also the abstract socket that X servers on Linux listen on.
        sockaddr_un abstractAddr{};
        abstractAddr.sun_family = AF_UNIX;
        std::memcpy(abstractAddr.sun_path + 1, path.c_str(),
                    std::min(path.size(), sizeof(abstractAddr.sun_path) - 2));
        const socklen_t len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        ok = ::connect(fd, reinterpret_cast<sockaddr *>(&abstractAddr), len) == 0;
    }
    ::close(fd);
    return ok;
}

// A Wayland display answers on its socket: the name itself when it is a
// path, otherwise that name in the runtime directory.
bool waylandDisplayAnswers(const std::string &display)
{
    std::string path = display;
    if (path.front() != '/') {
        const char *runtime = env("XDG_RUNTIME_DIR");
        if (!runtime)
            return false;
        path = std::string(runtime) + '/' + display;
    }
    sockaddr_un addr{};
    if (path.size() >= sizeof(addr.sun_path))
        return true; // too long to try here: leave the answer to the toolkit
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return ok;
}

} // namespace

std::string missingDisplayReason()
{
    const char *platform = env("QT_QPA_PLATFORM");
    if (platform && std::strncmp(platform, "xcb", 3) != 0 && std::strncmp(platform, "wayland", 7) != 0)
        return {}; // offscreen, vnc and the like need no display
    const char *wayland = env("WAYLAND_DISPLAY");
    const char *x = env("DISPLAY");
    if (!wayland && !x)
        return "huruf needs a graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set.";
    // Either display will do; the toolkit aborts when it can open neither.
    if (x && localXDisplayAnswers(x))
        return {};
    if (wayland && waylandDisplayAnswers(wayland))
        return {};
    return std::string("huruf needs a graphical display: cannot open display ") + (x ? x : wayland) + ".";
}
