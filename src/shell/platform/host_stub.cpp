// On a desktop the game's windows are the whole of it: nothing hosts them.
#include "host.h"

namespace host {

void adopt(FormRuntime &) {}

QSettings::Format settingsFormat()
{
    return QSettings::IniFormat;
}

void keepStorage() {}

} // namespace host
