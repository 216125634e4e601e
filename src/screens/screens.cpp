// Registers the game's three screens with the runtime, the menu first to show.
#include "screens.h"

#include "drillrecorder.h"
#include "drillvoice.h"
#include "formruntime.h"
#include "frmg15.h"
#include "frmgameaaaa.h"
#include "frmgameb.h"
#include "twips.h"

namespace {

// A drill screen made by the factory, and given the voice and the record
// when there are.
template<class Drill>
FormRuntime::Factory drill(Voice *voice, Record *record, const char *activity)
{
    return [voice, record, activity](FormRuntime &rt) {
        auto screen = std::make_unique<Drill>(rt);
        if (voice)
            DrillVoice::attach(*screen, *voice);
        if (record)
            DrillRecorder::attach(*screen, *record, QString::fromLatin1(activity));
        return screen;
    };
}

} // namespace

void registerScreens(FormRuntime &runtime, Voice *voice, Record *record, std::vector<MenuEntry> entries)
{
    runtime.registerScreen(QString::fromLatin1(frmgameAAAA::Name), [entries = std::move(entries)](FormRuntime &rt) {
        return std::make_unique<frmgameAAAA>(rt, entries);
    });
    runtime.registerScreen(QString::fromLatin1(frmgameB::Name), drill<frmgameB>(voice, record, "letters"));
    runtime.registerScreen(QString::fromLatin1(frmg15::Name), drill<frmg15>(voice, record, "vowels"));
    runtime.setStartScreen(QString::fromLatin1(frmgameAAAA::Name));
}

QSize largestWindow()
{
    QSize largest;
    for (const WindowRow *w : {&frmgameAAAA::windowRow(), &frmgameB::windowRow(), &frmg15::windowRow()})
        largest = largest.expandedTo(QSize(twipsToPixels(w->twipsClientWidth), twipsToPixels(w->twipsClientHeight)));
    return largest;
}
