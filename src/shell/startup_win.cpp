// Start-up on Windows: the desktop is always there, and a windowed program's
// standard streams go nowhere, so there is nothing to mend or hold back.
#include "startup.h"
#include "startup_p.h"

namespace startup {

void reopenClosedStreams() {}

// A Windows session has its desktop whatever the environment says (wine
// passes DISPLAY on, a real Windows has none).
QString missingDisplayReason(int, char **)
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

} // namespace startup::platform
