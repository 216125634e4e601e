// Start-up: what is mended before the toolkit starts, and the one line the
// game ends with, status 1, where it cannot start on the display it is given.
//
// Whether a display can be used is the toolkit's to find out, as for any Qt
// program; the game only turns its failure into a line a user can act on.
#include "startup.h"
#include "startup_p.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The raster painter has no pixel format below this depth: every window
// would stay blank.
constexpr int MinimumColourDepth = 15;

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
    bool stderrHeld = false;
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
            return startup::platform::whyNoDisplay(m.text.mid(noConnection.size()).trimmed());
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

void releaseStandardError(bool passOn)
{
    PlatformStartState &s = startState();
    if (std::exchange(s.stderrHeld, false))
        startup::platform::releaseStandardError(passOn);
}

// The toolkit started: its held messages go where they would have gone.
void passOnHeldMessages()
{
    PlatformStartState &s = startState();
    releaseStandardError(true);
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
    releaseStandardError(false);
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

double takeScaleFactor()
{
    // Where the windows can still show the game whole, and no larger than
    // a screen could need.
    constexpr double Smallest = 0.25, Largest = 8;
    const char *value = env("QT_SCALE_FACTOR");
    if (!value)
        return 1;
    char *end = nullptr;
    const double factor = std::strtod(value, &end);
    const bool plain = std::strspn(value, " 0123456789.eE+-") == std::strlen(value);
    while (end && *end == ' ')
        ++end;
    if (!(plain && end != value && *end == '\0' && factor >= Smallest && factor <= Largest)) {
        std::fprintf(stderr, "huruf: QT_SCALE_FACTOR=%s is not a number from 0.25 to 8; it is ignored.\n", value);
        qunsetenv("QT_SCALE_FACTOR");
        return 1;
    }
    if (factor >= 1)
        return 1; // the toolkit's
    // Below 1 the toolkit draws only a corner of each window: the game draws
    // them smaller itself, as full screen does on a small screen.
    qunsetenv("QT_SCALE_FACTOR");
    return factor;
}

double fittingScale(double windowedScale, QSize window, double pixelRatio, QSize area)
{
    // Room for a window manager's title and borders, in the screen's pixels
    // (the manager draws them at its own size, whatever the toolkit's scale).
    constexpr QSize FrameRoom(16, 48);
    if (window.isEmpty() || pixelRatio <= 0)
        return windowedScale;
    const double roomWidth = area.width() - FrameRoom.width() / pixelRatio;
    const double roomHeight = area.height() - FrameRoom.height() / pixelRatio;
    const double fits = std::min(roomWidth / window.width(), roomHeight / window.height());
    if (windowedScale <= fits)
        return windowedScale;
    // To a hundredth of the screen's scale, as the line tells it.
    const double onScreen = std::floor(fits * pixelRatio * 100) / 100;
    return std::min(windowedScale, std::max(onScreen, 1.0) / pixelRatio);
}

double fitToScreen(double windowedScale, QSize window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return windowedScale;
    const double ratio = screen->devicePixelRatio();
    const double scale = fittingScale(windowedScale, window, ratio, screen->availableGeometry().size());
    if (scale < windowedScale) {
        const QSize pixels = screen->geometry().size() * ratio;
        std::fprintf(stderr, "huruf: at scale %s the game's windows would be larger than the screen (%dx%d); "
                             "they are drawn at %s, the largest that fits.\n",
                     qPrintable(QString::number(windowedScale * ratio)), pixels.width(), pixels.height(),
                     qPrintable(QString::number(scale * ratio)));
    }
    return scale;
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
    s.stderrHeld = platform::holdStandardError();
    s.previous = qInstallMessageHandler(onStartMessage);
    platform::prepareToolkit(argc, argv);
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
    platform::toolkitStarted();
    passOnHeldMessages();
}

} // namespace startup
