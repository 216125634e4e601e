// Huruf: start-up. Opens the menu; everything else happens in its handlers.
#include "audioplayer.h"
#include "displaycheck.h"
#include "formruntime.h"
#include "mutekey.h"
#include "screen.h"
#include "screens.h"
#include "trace.h"
#include "voice.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (const std::string reason = missingDisplayReason(); !reason.empty()) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("huruf"));
    QApplication::setDesktopFileName(QStringLiteral("huruf"));
    // The program ends only through its exit buttons (or a frame's close).
    QApplication::setQuitOnLastWindowClosed(false);
    // Only when HURUF_TRACE asks: first frames, repaints and ticks.
    trace::install();

    // The drills speak; --mute starts them silent and Ctrl+M switches.
    AudioPlayer player;
    Voice voice(&player);
    voice.setMuted(QApplication::arguments().contains(QLatin1String("--mute")));
    installMuteKey(voice);

    FormRuntime runtime;
    registerScreens(runtime, &voice);
    player.startAfterFirstPaint(runtime.ShowScreen(runtime.startScreen()));
    return QApplication::exec();
}
