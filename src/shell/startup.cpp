// Start-up: what is mended before the toolkit starts, and the one line the
// game ends with, status 1, where it cannot start on the display it is given.
//
// Whether a display can be used is the toolkit's to find out, as for any Qt
// program; the game only turns its failure into a line a user can act on.
#include "startup.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The raster painter has no pixel format below this depth: every window
// would stay blank.
constexpr int MinimumColourDepth = 15;

const char *env(const char *name)
{
    const char *v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// The value of a toolkit option ("-platform x" or "--platform x"), as Qt
// reads its own command line; nullptr when it is not given.
const char *option(int argc, char **argv, const char *name)
{
    const char *value = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        const char *arg = argv[i];
        if (arg[0] == '-' && arg[1] == '-')
            ++arg;
        if (arg[0] == '-' && std::strcmp(arg + 1, name) == 0)
            value = argv[++i];
    }
    return value;
}

// Whether something takes a connection on a local socket: a file system path,
// or a name in Linux's abstract namespace.
bool localSocketAnswers(const std::string &path, bool abstract)
{
    sockaddr_un addr{};
    const std::size_t offset = abstract ? 1 : 0;
    if (offset + path.size() >= sizeof(addr.sun_path))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + offset, path.c_str(), path.size());
    const socklen_t len = abstract ? socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size())
                                   : socklen_t(sizeof(addr));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), len) == 0;
    ::close(fd);
    return ok;
}

// Whether something takes a TCP connection within a moment.
bool tcpAnswers(const std::string &host, int port)
{
    constexpr int WaitMs = 800;
    addrinfo hints{};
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

// Why the toolkit could not open the X display of that name: only the words
// of the line are chosen here, the toolkit has already failed.
QString whyNoXDisplay(const QString &name)
{
    if (name.isEmpty()) {
        if (const char *wayland = env("WAYLAND_DISPLAY"))
            return QStringLiteral("DISPLAY is not set, and the Wayland display %1 needs QT_QPA_PLATFORM=wayland "
                                  "and Qt's Wayland support (the package qt6-wayland).")
                .arg(QString::fromLocal8Bit(wayland));
        return QStringLiteral("DISPLAY is not set.");
    }
    // [protocol/][host]:number[.screen]
    const qsizetype colon = name.lastIndexOf(u':');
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
        listens = localSocketAnswers(path, false) || localSocketAnswers(path, true)
                  || tcpAnswers("localhost", XTcpPort + number);
    } else {
        listens = tcpAnswers(host.toStdString(), XTcpPort + number);
    }
    if (listens)
        return QStringLiteral("no X server at %1 accepts us (authorisation refused: run the game as the user "
                              "of the desktop, or set XAUTHORITY).")
            .arg(name);
    return QStringLiteral("no X server answers at %1.").arg(name);
}

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

struct PlatformStartState
{
    QtMessageHandler previous = nullptr;
    QList<HeldMessage> held;
    // What libraries below the toolkit write to standard error themselves
    // (Xlib's "Authorization required, ...") goes to a file meanwhile.
    std::FILE *written = nullptr;
    int stderrCopy = -1;
    QString platform; // as asked for: the option or QT_QPA_PLATFORM
};

PlatformStartState &startState()
{
    static PlatformStartState s;
    return s;
}

QString platformPhrase()
{
    const QString &p = startState().platform;
    return p.isEmpty() ? QStringLiteral("the toolkit's platform") : QStringLiteral("the \"%1\" platform").arg(p);
}

// The toolkit's own messages say what it tried; its fatal one only that it
// gave up ("Reinstalling the application may fix this problem").
QString whyPlatformFailed(const QString &fatal)
{
    static const QString noConnection = QStringLiteral("could not connect to display");
    static const QString noPlugin = QStringLiteral("Could not find the Qt platform plugin \"");
    const QList<HeldMessage> &held = startState().held;
    // The X display first: where Wayland was tried and missing, X was the
    // way out that failed.
    for (const HeldMessage &m : held)
        if (m.text.startsWith(noConnection))
            return whyNoXDisplay(m.text.mid(noConnection.size()).trimmed());
    for (const HeldMessage &m : held) {
        if (m.text.startsWith(noPlugin)) {
            const QString plugin = m.text.mid(noPlugin.size()).section(u'"', 0, 0);
            return QStringLiteral("the toolkit has no \"%1\" platform here%2.")
                .arg(plugin, plugin.startsWith(QLatin1String("wayland"))
                                 ? QStringLiteral(" (Wayland needs Qt's Wayland support, the package qt6-wayland)")
                                 : QString());
        }
    }
    // Otherwise the platform's own last word before the toolkit's "could not
    // load" and "failed to start" (a missing runtime directory is no reason).
    QString said = fatal.section(u'\n', 0, 0).trimmed();
    if (said.startsWith(QLatin1String("This application failed to start"))) {
        said.clear();
        for (const HeldMessage &m : held)
            if (!m.text.startsWith(QLatin1String("Could not load the Qt platform plugin"))
                && !m.text.startsWith(QLatin1String("QStandardPaths:")))
                said = m.text.section(u'\n', 0, 0).trimmed();
    }
    return platformPhrase() + QStringLiteral(" cannot start") + (said.isEmpty() ? QString() : " (" + said + u')')
           + u'.';
}

// Standard error is the terminal's (or the log's) again; what was written
// meanwhile is passed on or dropped.
void restoreStandardError(bool passOn)
{
    PlatformStartState &s = startState();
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

// The toolkit started: its held messages go where they would have gone.
void passOnHeldMessages()
{
    PlatformStartState &s = startState();
    restoreStandardError(true);
    if (!s.previous)
        return;
    qInstallMessageHandler(s.previous);
    for (const HeldMessage &m : std::as_const(s.held))
        s.previous(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.constData()), m.text);
    s.held.clear();
    s.previous = nullptr;
}

// Ends the program with the reason's line and status 1, from inside the
// application object's constructor or just after it: nothing is left to tidy
// up, and an abort would only add a core dump.
[[noreturn]] void refuseNow(const QString &reason)
{
    restoreStandardError(false);
    std::_Exit(startup::refuse(reason));
}

void onStartMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg)
        refuseNow(whyPlatformFailed(text));
    startState().held.append({type, QByteArray(context.category), text});
}

} // namespace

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

void dropUnusableScaleFactor()
{
    const char *value = env("QT_SCALE_FACTOR");
    if (!value)
        return;
    char *end = nullptr;
    const double factor = std::strtod(value, &end);
    const bool plain = std::strspn(value, " 0123456789.eE+-") == std::strlen(value);
    while (end && *end == ' ')
        ++end;
    if (plain && end != value && *end == '\0' && std::isfinite(factor) && factor > 0)
        return;
    std::fprintf(stderr, "huruf: QT_SCALE_FACTOR=%s is not a positive number; it is ignored.\n", value);
    ::unsetenv("QT_SCALE_FACTOR");
}

QString missingDisplayReason(int argc, char **argv)
{
    if (env("DISPLAY") || env("WAYLAND_DISPLAY") || env("QT_QPA_PLATFORM") || option(argc, argv, "platform")
        || option(argc, argv, "display"))
        return {};
    return QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set.");
}

int refuse(const QString &reason)
{
    std::fprintf(stderr, "huruf needs a graphical display: %s\n", reason.toUtf8().constData());
    std::fflush(stderr);
    return 1;
}

PlatformStart::PlatformStart(int argc, char **argv)
{
    PlatformStartState &s = startState();
    const char *platform = option(argc, argv, "platform");
    if (!platform)
        platform = env("QT_QPA_PLATFORM");
    s.platform = platform ? QString::fromLocal8Bit(platform) : QString();
    s.held.clear();
    std::fflush(stderr);
    s.written = std::tmpfile();
    s.stderrCopy = s.written ? ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3) : -1;
    if (s.stderrCopy >= 0) {
        ::dup2(::fileno(s.written), STDERR_FILENO);
    } else if (s.written) {
        std::fclose(s.written);
        s.written = nullptr;
    }
    s.previous = qInstallMessageHandler(onStartMessage);
}

PlatformStart::~PlatformStart()
{
    passOnHeldMessages();
}

void PlatformStart::started()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        refuseNow(platformPhrase() + QStringLiteral(" found no screen."));
    if (screen->depth() < MinimumColourDepth)
        refuseNow(QStringLiteral("the display shows %1-bit colour, and the game draws on %2-bit colour or more "
                                 "(start the X server with 24-bit colour).")
                      .arg(screen->depth())
                      .arg(MinimumColourDepth));
    passOnHeldMessages();
}

} // namespace startup
