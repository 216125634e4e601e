// Whether a graphical display can be reached, asked before Qt starts (Qt's
// own start-up aborts the process when it finds none).
#include "displaycheck.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QDir>
#include <QLibraryInfo>

#include <cerrno>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char *env(const char *name)
{
    const char *v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// A remote X display "host:N" answers on TCP port 6000 + N; a host that
// cannot be found or reached within a moment counts as no display.
bool remoteXDisplayAnswers(const std::string &host, int number)
{
    constexpr int XTcpPort = 6000;
    constexpr int WaitMs = 800;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const std::string port = std::to_string(XTcpPort + number);
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0)
        return false;
    bool ok = false;
    for (addrinfo *a = found; a && !ok; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            ok = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int error = 0;
            socklen_t len = sizeof(error);
            ok = ::poll(&p, 1, WaitMs) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0
                 && error == 0;
        }
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return ok;
}

// Whether a local socket takes a connection: a file system path, or a name in
// Linux's abstract namespace. A path too long to try counts as answering, so
// the toolkit has the last word.
bool localSocketAnswers(const std::string &path, bool abstract)
{
    sockaddr_un addr{};
    const std::size_t offset = abstract ? 1 : 0;
    if (offset + path.size() >= sizeof(addr.sun_path))
        return true;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + offset, path.c_str(), path.size());
    const socklen_t len = abstract ? socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size())
                                   : socklen_t(sizeof(addr));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), len) == 0;
    ::close(fd);
    return ok;
}

// An X display answers on its socket: ":N" and "unix:N" locally (in the file
// system or the abstract namespace X servers on Linux also listen on),
// "host:N" over TCP.
bool xDisplayAnswers(const std::string &display)
{
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return true; // not a form we know: leave the answer to the toolkit
    const std::string host = display.substr(0, colon);
    const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return true;
    if (!host.empty() && host != "unix")
        return remoteXDisplayAnswers(host, std::stoi(number));
    const std::string path = "/tmp/.X11-unix/X" + number;
    return localSocketAnswers(path, false) || localSocketAnswers(path, true);
}

// A Wayland display answers on its socket: the name itself when it is a
// path, otherwise that name in the runtime directory.
bool waylandDisplayAnswers(const std::string &display)
{
    if (display.front() == '/')
        return localSocketAnswers(display, false);
    const char *runtime = env("XDG_RUNTIME_DIR");
    return runtime && localSocketAnswers(std::string(runtime) + '/' + display, false);
}

// Without Qt's Wayland plugin the toolkit falls back to X and aborts there.
bool waylandPluginInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("*wayland*")}, QDir::Files).isEmpty();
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
    if (x && xDisplayAnswers(x))
        return {};
    if (wayland && waylandDisplayAnswers(wayland)) {
        if (waylandPluginInstalled())
            return {};
        return std::string("huruf needs a graphical display: the Wayland display ") + wayland
               + " needs Qt's Wayland support (package qt6-wayland), or an X display.";
    }
    return std::string("huruf needs a graphical display: cannot open display ") + (x ? x : wayland) + ".";
}
