// Registers the game's three screens with the runtime, the menu first to show.
#include "screens.h"

#include "formruntime.h"
#include "frmg15.h"
#include "frmgameaaaa.h"
#include "frmgameb.h"

void registerScreens(FormRuntime &runtime)
{
    runtime.registerScreen(QString::fromLatin1(frmgameAAAA::Name),
                           [](FormRuntime &rt) { return std::make_unique<frmgameAAAA>(rt); });
    runtime.registerScreen(QString::fromLatin1(frmgameB::Name),
                           [](FormRuntime &rt) { return std::make_unique<frmgameB>(rt); });
    runtime.registerScreen(QString::fromLatin1(frmg15::Name),
                           [](FormRuntime &rt) { return std::make_unique<frmg15>(rt); });
    runtime.setStartScreen(QString::fromLatin1(frmgameAAAA::Name));
}
