// Start-up on Windows: the desktop is always there, and a windowed program's
// standard streams go nowhere, so there is nothing to mend or hold back. What
// is chosen here is how the game draws: as on Linux, whatever Windows'
// defaults are.
#include "startup.h"
#include "startup_p.h"

#include <QApplication>
#include <QStyle>

namespace {

// Whether the user named a style (-style or QT_STYLE_OVERRIDE): theirs stays.
bool g_styleAsked = false;

} // namespace

namespace startup {

void reopenClosedStreams() {}

// A Windows session has its desktop whatever the environment says (wine
// passes DISPLAY on, a real Windows has none).
QString missingDisplayReason(int, char **)
{
    return {};
}

// Nothing is looked for in a runtime directory here.
QString unusableRuntimeDir()
{
    return {};
}

} // namespace startup

namespace startup::platform {

bool holdStandardError()
{
    return false;
}

void releaseStandardError(bool) {}

QString whyNoDisplay(const QString &name)
{
    return QStringLiteral("the Windows desktop %1 cannot be used.").arg(name);
}

void prepareToolkit(int argc, char **argv)
{
    // Qt's default font engine on Windows (DirectWrite or GDI) gives Amiri a
    // line taller than the counters' fields and drops their digits; FreeType,
    // the engine Linux draws with, fits them and draws the same letters.
    if (!option(argc, argv, "platform") && !env("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
    g_styleAsked = option(argc, argv, "style") || env("QT_STYLE_OVERRIDE");
}

void toolkitStarted()
{
    // The controls the game does not paint itself (the counters' fields) in
    // the style and colours Linux shows them in, not Windows' own.
    if (g_styleAsked)
        return;
    if (QStyle *fusion = QApplication::setStyle(QStringLiteral("Fusion")))
        QApplication::setPalette(fusion->standardPalette());
}

} // namespace startup::platform
