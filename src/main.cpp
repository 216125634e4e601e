// Huruf: start-up. Opens the menu; everything else happens in its handlers.
#include "activities.h"
#include "audioplayer.h"
#include "commandline.h"
#include "fonts.h"
#include "formruntime.h"
#include "host.h"
#include "mutekey.h"
#include "record.h"
#include "screen.h"
#include "screens.h"
#include "startup.h"
#include "trace.h"
#include "voice.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// How long the way out waits for the sound: a sound server that takes the
// connection and never answers must not keep the game from ending.
constexpr int EndWaitMs = 200;

AudioPlayer *g_player = nullptr;
bool g_mainEnds = false;

// The way out that main does not take: the toolkit ends the process itself
// (exit(1) when the display's connection is lost). Made an exit handler once
// the sound libraries are in, so that it runs before their own clean-up, which
// would wait for a sound thread held up in them.
void endBesideMain()
{
    if (g_mainEnds || !g_player || g_player->shutdown(QDeadlineTimer(EndWaitMs)))
        return;
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

int main(int argc, char *argv[])
{
    startup::reopenClosedStreams();
    commandline::Options options;
    if (const std::optional<int> status = commandline::read(argc, argv, options))
        return *status;
    if (const QString reason = startup::missingDisplayReason(argc, argv); !reason.isEmpty())
        return startup::refuse(reason);
    const double windowedScale = startup::takeScaleFactor();
    AudioPlayer::setAsideRuntimeDir(startup::unusableRuntimeDir());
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
    g_player = &player;
    Voice voice(&player);
    voice.setMuted(options.mute);
    installMuteKey(voice);

    // Each child's record; with no child made it is not even a file.
    Record record;

    FormRuntime runtime;
    // The activities a teacher turned on, on the menu beside the drills.
    registerScreens(runtime, &voice, &record,
                    registerActivities(runtime, ActivitySettings::load(), &voice, &record));
    // A scale factor is brought down where the windows would not fit.
    runtime.setWindowedScale(startup::fitToScreen(windowedScale, largestWindow()));
    // In a browser, the page around the game (elsewhere nothing).
    host::adopt(runtime);
    // Full screen from the start, for a child at a projector or a big screen.
    if (options.fullScreen)
        runtime.setFullScreen(true);
    player.startAfterFirstPaint(runtime.ShowScreen(runtime.startScreen()), [] { std::atexit(endBesideMain); });
    const int status = QApplication::exec();

    // Every window is gone and nothing is left to save. The sound thread ends
    // within a moment or not at all (a server that does not answer); then the
    // sound libraries' own clean-up would wait for it as well, and the game
    // ends here without it, with the status it was to end with.
    g_mainEnds = true;
    if (!player.shutdown(QDeadlineTimer(EndWaitMs))) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
