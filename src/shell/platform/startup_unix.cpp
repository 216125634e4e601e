// Start-up on Unix, where the display is an X server (or a Wayland
// compositor): the check that a display is named at all and named so the
// toolkit can read it, an X server that never answers, why an X display
// could not be opened, and whether the runtime directory is the user's own.
// The standard streams are mended as on every POSIX system
// (startup_posix.cpp).
#include "startup.h"
#include "startup_p.h"

#include "nativewindow.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A connection to a local socket, a file system path or a name in Linux's
// abstract namespace; -1 where nothing takes it.
int connectLocal(const std::string &path, bool abstract)
{
    sockaddr_un addr{};
    const std::size_t offset = abstract ? 1 : 0;
    if (offset + path.size() >= sizeof(addr.sun_path))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + offset, path.c_str(), path.size());
    const socklen_t len = abstract ? socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size())
                                   : socklen_t(sizeof(addr));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), len) == 0)
        return fd;
    ::close(fd);
    return -1;
}

bool localSocketAnswers(const std::string &path, bool abstract)
{
    const int fd = connectLocal(path, abstract);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

// A TCP connection taken within a moment; -1 where none is.
int connectTcp(const std::string &host, int port)
{
    constexpr int WaitMs = 800;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    int connected = -1;
    for (addrinfo *a = found; a && connected < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        bool ok = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        if (!ok && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int error = 0;
            socklen_t len = sizeof(error);
            ok = ::poll(&p, 1, WaitMs) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0
                 && error == 0;
        }
        if (ok)
            connected = fd;
        else
            ::close(fd);
    }
    ::freeaddrinfo(found);
    return connected;
}

bool tcpAnswers(const std::string &host, int port)
{
    const int fd = connectTcp(host, port);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

constexpr int XTcpPort = 6000;

// An X display's name, [protocol/][host]:number[.screen], as its parts.
struct XDisplayName
{
    QString host; // empty or "unix": this machine's local socket
    int number = -1;
    bool valid = false;
};

XDisplayName parseXDisplay(const QString &name)
{
    XDisplayName x;
    const qsizetype colon = name.lastIndexOf(u':');
    if (colon < 0)
        return x;
    x.host = name.left(colon);
    x.host = x.host.mid(x.host.indexOf(u'/') + 1);
    bool isNumber = false;
    x.number = name.mid(colon + 1).section(u'.', 0, 0).toInt(&isNumber);
    x.valid = isNumber && x.number >= 0 && !x.host.contains(u'/');
    return x;
}

bool isLocal(const XDisplayName &x)
{
    return x.host.isEmpty() || x.host == QLatin1String("unix");
}

// A connection to the X server of that name, as the X library makes it
// (the local socket first, then TCP); -1 where none is taken.
int connectX(const XDisplayName &x)
{
    if (!isLocal(x))
        return connectTcp(x.host.toStdString(), XTcpPort + x.number);
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(x.number);
    int fd = connectLocal(path, true);
    if (fd < 0)
        fd = connectLocal(path, false);
    if (fd < 0)
        fd = connectTcp("localhost", XTcpPort + x.number);
    return fd;
}

// Whether the X server that takes a connection under that name also answers
// an X client's first request within the wait: any answer counts, a refusal
// of authorisation too. True where no connection is taken at all: the
// toolkit then fails at once, and says why itself.
bool xServerAnswers(const QString &name, int waitMs)
{
    const XDisplayName x = parseXDisplay(name);
    if (!x.valid)
        return true;
    const int fd = connectX(x);
    if (fd < 0)
        return true;
    // The connection setup: little-endian, protocol 11.0, no authorisation.
    const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    bool answered = true;
    if (::send(fd, setup, sizeof setup, MSG_NOSIGNAL) == ssize_t(sizeof setup)) {
        pollfd p{fd, POLLIN, 0};
        answered = ::poll(&p, 1, waitMs) != 0;
    }
    ::close(fd);
    return answered;
}

// How a character that no display's name has is told.
QString nameOf(QChar c)
{
    if (c == u' ')
        return QStringLiteral("a space");
    if (c == u'\n' || c == u'\r')
        return QStringLiteral("a line break");
    if (c == u'\t')
        return QStringLiteral("a tab");
    return QStringLiteral("a control character");
}

bool isStray(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control;
}

// The name as it could be typed: its line breaks and control characters
// written out, so that the line stays one line.
QString shown(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c.category() == QChar::Other_Control)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return u'"' + out + u'"';
}

bool allDigits(const QString &s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Why the toolkit would misread the X display's name: a space or a line
// break in it (an "export DISPLAY" copied with its end), or a screen number
// that is not one (the X platform crashes on a negative one). Names that
// are not of the form [protocol/][host]:number[.screen] at all are the
// toolkit's to refuse. Empty where the name reads well.
QString misreadDisplay(const QString &what, const QString &name)
{
    if (const auto stray = std::find_if(name.begin(), name.end(), isStray); stray != name.end()) {
        const QString trimmed = name.trimmed();
        const QString where = stray == name.begin()        ? QStringLiteral("begins with")
                              : trimmed.size() < name.size() && !trimmed.isEmpty()
                                      && std::none_of(trimmed.begin(), trimmed.end(), isStray)
                                  ? QStringLiteral("ends in")
                                  : QStringLiteral("has");
        QString line = QStringLiteral("%1 %2 %3 %4, which no display's name has")
                           .arg(what, shown(name), where, nameOf(*stray));
        if (!trimmed.isEmpty() && std::none_of(trimmed.begin(), trimmed.end(), isStray))
            line += QStringLiteral(" (%1 would be one)").arg(shown(trimmed));
        return line + u'.';
    }
    const qsizetype colon = name.lastIndexOf(u':');
    if (colon < 0)
        return {};
    const QString after = name.mid(colon + 1);
    const qsizetype dot = after.indexOf(u'.');
    if (!allDigits(after.left(dot)) || (dot >= 0 && !allDigits(after.mid(dot + 1))))
        return QStringLiteral("%1 is not the name of an X display (such as :0).").arg(shown(name));
    return {};
}

// Whether the toolkit is to start on an X display: the X platform asked
// for, or none (the X platform is Qt's own choice here).
bool startsOnX(int argc, char **argv)
{
    const char *platform = startup::option(argc, argv, "platform");
    if (!platform)
        platform = startup::env("QT_QPA_PLATFORM");
    return !platform || std::strncmp(platform, "xcb", 3) == 0;
}

// While the toolkit starts: if it has not stood up after a while, the X
// server is asked whether it answers at all, and a server that took the
// connection and is silent ends the start with one line (the X library
// would wait for it for good).
class SilentServerWatch
{
public:
    ~SilentServerWatch() { stop(); }
    void start(const QString &display)
    {
        if (m_thread.joinable())
            return;
        m_done = false;
        m_thread = std::thread([this, display] {
            std::unique_lock lock(m_mutex);
            if (m_ended.wait_for(lock, SlowStart, [this] { return m_done; }))
                return;
            lock.unlock();
            if (xServerAnswers(display, AnswerWaitMs))
                return;
            startup::platform::releaseStandardError(false);
            std::_Exit(startup::refuse(
                QStringLiteral("the X server at %1 takes the connection but does not answer.").arg(display)));
        });
    }
    void stop()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_one();
        m_thread.join();
        m_thread = {};
    }

private:
    // Long for a start on any display; the question then takes one round
    // trip to a server that answers.
    static constexpr std::chrono::seconds SlowStart{3};
    static constexpr int AnswerWaitMs = 3000;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
};

SilentServerWatch &silentServerWatch()
{
    static SilentServerWatch w;
    return w;
}

// The X display the toolkit is to open: its -display option, else DISPLAY.
QString xDisplay(int argc, char **argv, QString *what = nullptr)
{
    if (const char *d = startup::option(argc, argv, "display")) {
        if (what)
            *what = QStringLiteral("-display");
        return QString::fromLocal8Bit(d);
    }
    if (what)
        *what = QStringLiteral("DISPLAY");
    const char *d = std::getenv("DISPLAY");
    return d ? QString::fromLocal8Bit(d) : QString();
}

// Standard error while it is held: a file, and the real one kept aside.
struct HeldStandardError
{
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

QString missingDisplayReason(int argc, char **argv)
{
    if (!(env("DISPLAY") || env("WAYLAND_DISPLAY") || env("QT_QPA_PLATFORM") || option(argc, argv, "platform")
          || option(argc, argv, "display")))
        return QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set.");
    QString what;
    const QString display = xDisplay(argc, argv, &what);
    if (display.isEmpty() || !startsOnX(argc, argv))
        return {};
    return misreadDisplay(what, display);
}

QString unusableRuntimeDir()
{
    const char *dir = env("XDG_RUNTIME_DIR");
    if (!dir)
        return {};
    // The user's own folder, as the sound library insists, whatever HOME is.
    struct stat info{};
    if (::stat(dir, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && ::access(dir, W_OK | X_OK) == 0)
        return {};
    return QString::fromLocal8Bit(dir);
}

} // namespace startup

namespace startup::platform {

bool holdStandardError()
{
    HeldStandardError &s = held();
    std::fflush(stderr);
    s.written = std::tmpfile();
    s.stderrCopy = s.written ? ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3) : -1;
    if (s.stderrCopy >= 0) {
        ::dup2(::fileno(s.written), STDERR_FILENO);
        return true;
    }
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
    std::fflush(stderr);
    ::dup2(s.stderrCopy, STDERR_FILENO);
    ::close(s.stderrCopy);
    if (passOn) {
        std::rewind(s.written);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, s.written)) > 0;)
            std::fwrite(buffer, 1, n, stderr);
    }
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
    const XDisplayName x = parseXDisplay(name);
    if (!x.valid)
        return QStringLiteral("\"%1\" is not the name of an X display (such as :0).").arg(name);
    const int number = x.number;
    const qsizetype colon = name.lastIndexOf(u':');
    bool listens = false;
    if (isLocal(x)) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        listens = localSocketAnswers(path, false) || localSocketAnswers(path, true)
                  || tcpAnswers("localhost", XTcpPort + number);
    } else {
        listens = tcpAnswers(x.host.toStdString(), XTcpPort + number);
    }
    // A server that takes us in but has no such screen (":0.1" on a server
    // of one screen).
    const QString screen = name.mid(colon + 1).section(u'.', 1);
    bool hasScreen = false;
    const int screenNumber = screen.toInt(&hasScreen);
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

void prepareToolkit(int argc, char **argv)
{
    if (const QString display = xDisplay(argc, argv); !display.isEmpty() && startsOnX(argc, argv))
        silentServerWatch().start(display);
}

void toolkitStarted()
{
    silentServerWatch().stop();
}

} // namespace startup::platform
