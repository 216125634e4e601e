// Start-up in a browser: the page's canvas is the display, and what the
// program writes goes to the browser's console, so there is nothing to mend
// or hold back.
#include "startup.h"
#include "startup_p.h"

namespace startup {

void reopenClosedStreams() {}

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

QString whyNoDisplay(const QString &)
{
    return QStringLiteral("the page gives the game no canvas to draw on.");
}

void prepareToolkit(int, char **) {}

void toolkitStarted() {}

} // namespace startup::platform
