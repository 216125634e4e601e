// Huruf: start-up. Opens the menu; everything else happens in its handlers.
#include "audioplayer.h"
#include "fonts.h"
#include "formruntime.h"
#include "host.h"
#include "mutekey.h"
#include "screen.h"
#include "screens.h"
#include "startup.h"
#include "trace.h"
#include "voice.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    startup::reopenClosedStreams();
    if (const QString reason = startup::missingDisplayReason(argc, argv); !reason.isEmpty())
        return startup::refuse(reason);
    startup::dropUnusableScaleFactor();
    startup::PlatformStart platformStart(argc, argv);
    QApplication app(argc, argv);
    platformStart.started();
    QApplication::setApplicationName(QStringLiteral("huruf"));
    QApplication::setDesktopFileName(QStringLiteral("huruf"));
    // The program ends only through its exit buttons (or a frame's close).
    QApplication::setQuitOnLastWindowClosed(false);
    // Only when HURUF_TRACE asks: first frames, repaints and ticks.
    trace::install();
    fonts::install();

    // The drills speak; --mute starts them silent and Ctrl+M switches.
    AudioPlayer player;
    Voice voice(&player);
    voice.setMuted(QApplication::arguments().contains(QLatin1String("--mute")));
    installMuteKey(voice);

    FormRuntime runtime;
    registerScreens(runtime, &voice);
    // In a browser, the page around the game (elsewhere nothing).
    host::adopt(runtime);
    // Full screen from the start, for a child at a projector or a big screen.
    if (QApplication::arguments().contains(QStringLiteral("--fullscreen")))
        runtime.setFullScreen(true);
    player.startAfterFirstPaint(runtime.ShowScreen(runtime.startScreen()));
    return QApplication::exec();
}
