// Start-up on Unix, where the display is an X server (or a Wayland
// compositor): the standard streams, the check that a display is named at
// all, and why an X display could not be opened.
#include "startup.h"
#include "startup_p.h"

#include "nativewindow.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Whether something takes a connection on a local socket: a file system path,
// or a name in Linux's abstract namespace.
bool localSocketAnswers(const std::string &path, bool abstract)
{
    // Zeroed throughout: this supplies the terminating zero of a path and the leading zero byte
    // that marks an abstract name.
    sockaddr_un addr{};
    const std::size_t offset = abstract ? 1 : 0;
    // The >= keeps one byte free for the terminator. With Linux's 108-byte sun_path, a path may
    // have 107 characters and an abstract name 106.
    if (offset + path.size() >= sizeof(addr.sun_path))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + offset, path.c_str(), path.size());
    // An abstract name is measured by length, so trailing zeros would make it a different name.
    // For /tmp/.X11-unix/X0 on Linux that is 2 bytes of family, 1 zero byte and 17 characters: 20.
    const socklen_t len = abstract ? socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size())
                                   : socklen_t(sizeof(addr));
    // Connecting, rather than looking for the file, tells a live server from a socket file left
    // behind by one that has gone.
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), len) == 0;
    ::close(fd);
    return ok;
}

// Whether something takes a TCP connection within a moment.
bool tcpAnswers(const std::string &host, int port)
{
    // The limit holds for each address, not for the whole call: a host with two silent addresses
    // can take 1.6 seconds, and the name lookup comes on top.
    constexpr int WaitMs = 800;
    addrinfo hints{};
    // The family stays open, so IPv4 and IPv6 addresses are both tried; fixing the socket type
    // avoids getting each address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return false;
    bool ok = false;
    for (addrinfo *a = found; a && !ok; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            ok = true;
        } else if (errno == EINPROGRESS) {
            // A non-blocking connect is still under way here. The socket turns writable on failure
            // as well as on success, so SO_ERROR has to tell which it was; a timeout makes poll
            // return 0 and counts as no answer.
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

// Standard error while it is held: a file, and the real one kept aside.
struct HeldStandardError
{
    // Non-null exactly while standard error is held; releaseStandardError goes by this.
    std::FILE *written = nullptr;
    int stderrCopy = -1;
};

HeldStandardError &held()
{
    static HeldStandardError s;
    return s;
}

} // namespace

namespace startup {

void reopenClosedStreams()
{
    // In order, so that /dev/null opens on the lowest closed descriptor.
    for (int fd = 0; fd <= 2; ++fd) {
        // EBADF is the sign of a closed descriptor; an open one is left as it is.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // Normally this lands on fd itself: with 0 and 2 closed, the first open gives 0 and the
        // second 2. Close-on-exec must then be cleared by hand, whereas dup2 makes a copy without
        // it. If the open fails, the stream stays closed.
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        } else if (null == fd) {
            ::fcntl(fd, F_SETFD, 0); // a standard stream outlives exec
        }
    }
}

QString missingDisplayReason(int argc, char **argv)
{
    // A variable set to an empty string counts as unset, and an option counts only when a value
    // follows it.
    if (env("DISPLAY") || env("WAYLAND_DISPLAY") || env("QT_QPA_PLATFORM") || option(argc, argv, "platform")
        || option(argc, argv, "display"))
        return {};
    return QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set.");
}

} // namespace startup

namespace startup::platform {

bool holdStandardError()
{
    HeldStandardError &s = held();
    // Text buffered so far belongs to the real standard error, so it must leave before the
    // descriptor is switched.
    std::fflush(stderr);
    s.written = std::tmpfile();
    // Numbers from 3 up keep the copy off the standard streams. The switch below is made on the
    // descriptor, so it also catches libraries that write to it without going through stdio.
    s.stderrCopy = s.written ? ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3) : -1;
    if (s.stderrCopy >= 0) {
        ::dup2(::fileno(s.written), STDERR_FILENO);
        return true;
    }
    // The file was made but the copy failed: undone, so that a later release finds nothing held.
    if (s.written) {
        std::fclose(s.written);
        s.written = nullptr;
    }
    return false;
}

void releaseStandardError(bool passOn)
{
    HeldStandardError &s = held();
    if (!s.written)
        return;
    // Flushed before the switch back, so that what is still buffered goes to the file and is
    // passed on or dropped with the rest.
    std::fflush(stderr);
    ::dup2(s.stderrCopy, STDERR_FILENO);
    ::close(s.stderrCopy);
    if (passOn) {
        // Standard error shared this file's position, which now stands at the end of the text.
        std::rewind(s.written);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, s.written)) > 0;)
            std::fwrite(buffer, 1, n, stderr);
    }
    // Closing also deletes the temporary file, and with it the text that was not passed on.
    std::fclose(s.written);
    s.written = nullptr;
    s.stderrCopy = -1;
}

QString whyNoDisplay(const QString &name)
{
    if (name.isEmpty()) {
        if (const char *wayland = env("WAYLAND_DISPLAY")) {
            // A name is a socket in the runtime directory, a path is one anywhere.
            const QString display = QString::fromLocal8Bit(wayland);
            const char *runtime = env("XDG_RUNTIME_DIR");
            if (!display.startsWith(u'/') && !runtime)
                return QStringLiteral("DISPLAY is not set, and the Wayland display %1 cannot be found: "
                                      "XDG_RUNTIME_DIR is not set.")
                    .arg(display);
            // For example, wayland-0 with the runtime directory /run/user/1000 gives
            // /run/user/1000/wayland-0.
            const QString socket =
                display.startsWith(u'/') ? display : QString::fromLocal8Bit(runtime) + u'/' + display;
            if (!localSocketAnswers(socket.toStdString(), false))
                return QStringLiteral("DISPLAY is not set, and the Wayland display %1 has no socket at %2 "
                                      "(is the desktop's session running?).")
                    .arg(display, socket);
            return QStringLiteral("DISPLAY is not set, and the Wayland display %1 needs QT_QPA_PLATFORM=wayland "
                                  "and Qt's Wayland support (the package qt6-wayland).")
                .arg(display);
        }
        return QStringLiteral("DISPLAY is not set.");
    }
    // [protocol/][host]:number[.screen]
    const qsizetype colon = name.lastIndexOf(u':');
    // Cut at the last colon, since a host may contain colons itself. From tcp/box:1.2 come host
    // box, number 1 and screen 2. Without a slash indexOf gives -1, so the whole host is kept; a
    // second slash is refused below.
    QString host = colon < 0 ? QString() : name.left(colon);
    host = host.mid(host.indexOf(u'/') + 1);
    bool isNumber = false;
    const int number = colon < 0 ? 0 : name.mid(colon + 1).section(u'.', 0, 0).toInt(&isNumber);
    if (!isNumber || number < 0 || host.contains(u'/'))
        return QStringLiteral("\"%1\" is not the name of an X display (such as :0).").arg(name);
    constexpr int XTcpPort = 6000;
    bool listens = false;
    if (host.isEmpty() || host == QLatin1String("unix")) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        // The local sockets come first because they answer at once; TCP, which may have to wait,
        // is tried only when both fail. Display 1 is port 6001.
        listens = localSocketAnswers(path, false) || localSocketAnswers(path, true)
                  || tcpAnswers("localhost", XTcpPort + number);
    } else {
        listens = tcpAnswers(host.toStdString(), XTcpPort + number);
    }
    // A server that takes us in but has no such screen (":0.1" on a server
    // of one screen).
    const QString screen = name.mid(colon + 1).section(u'.', 1);
    // Stays false when the name has no screen part, and the screen check is then skipped.
    bool hasScreen = false;
    const int screenNumber = screen.toInt(&hasScreen);
    // The server is asked for its screens only if something listens. For :0.1 and one screen, 1 >=
    // 1 holds and the line names :0.0 as the one there is; a count of 0 falls through to the
    // refusal below.
    if (const int screens = listens ? nativewindow::xScreenCount(name.toLocal8Bit().constData()) : 0;
        hasScreen && screens > 0 && screenNumber >= screens)
    {
        const QString server = name.left(colon + 1) + QString::number(number);
        return QStringLiteral("the X server at %1 has no screen %2 (%3).")
            .arg(server)
            .arg(screenNumber)
            .arg(screens == 1 ? QStringLiteral("its one screen is %1.0").arg(server)
                              : QStringLiteral("its screens are %1.0 to %1.%2").arg(server).arg(screens - 1));
    }
    if (listens)
        return QStringLiteral("no X server at %1 accepts us (authorisation refused: run the game as the user "
                              "of the desktop, or set XAUTHORITY).")
            .arg(name);
    return QStringLiteral("no X server answers at %1.").arg(name);
}

// Nothing to ask for on Unix, but PlatformStart calls both of these on every platform, so they
// must exist.
void prepareToolkit(int, char **) {}

void toolkitStarted() {}

} // namespace startup::platform
