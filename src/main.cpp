// Huruf: start-up. Opens the menu; everything else happens in its handlers.
#include "displaycheck.h"
#include "formruntime.h"
#include "screens.h"
#include "trace.h"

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

    FormRuntime runtime;
    registerScreens(runtime);
    // Full screen from the start, for a child at a projector or a big screen.
    if (QApplication::arguments().contains(QStringLiteral("--fullscreen")))
        runtime.setFullScreen(true);
    runtime.ShowScreen(runtime.startScreen());
    return QApplication::exec();
}
