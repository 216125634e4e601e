// Registers the game's three screens with the runtime, the menu first to show.
#include "screens.h"

#include "drillvoice.h"
#include "formruntime.h"
#include "frmg15.h"
#include "frmgameaaaa.h"
#include "frmgameb.h"
#include "twips.h"

namespace {

// A drill screen made by the factory, and given the voice when there is one.
template<class Drill>
FormRuntime::Factory drill(Voice *voice)
{
    return [voice](FormRuntime &rt) {
        auto screen = std::make_unique<Drill>(rt);
        if (voice)
            DrillVoice::attach(*screen, *voice);
        return screen;
    };
}

} // namespace

void registerScreens(FormRuntime &runtime, Voice *voice, std::vector<MenuEntry> entries)
{
    runtime.registerScreen(QString::fromLatin1(frmgameAAAA::Name), [entries = std::move(entries)](FormRuntime &rt) {
        return std::make_unique<frmgameAAAA>(rt, entries);
    });
    runtime.registerScreen(QString::fromLatin1(frmgameB::Name), drill<frmgameB>(voice));
    runtime.registerScreen(QString::fromLatin1(frmg15::Name), drill<frmg15>(voice));
    runtime.setStartScreen(QString::fromLatin1(frmgameAAAA::Name));
}

QSize largestWindow()
{
    QSize largest;
    for (const WindowRow *w : {&frmgameAAAA::windowRow(), &frmgameB::windowRow(), &frmg15::windowRow()})
        largest = largest.expandedTo(QSize(twipsToPixels(w->twipsClientWidth), twipsToPixels(w->twipsClientHeight)));
    return largest;
}
