// Registers the activities the teacher turned on, and names their buttons
// for the menu.
#include "activities.h"

#include "activityscreen.h"
#include "drillrecorder.h"
#include "formruntime.h"
#include "pictures.h"
#include "record.h"

namespace {

// A shuffled activity starts from what the child playing has already shown:
// each of their answers and missed turns weighs in the order as it did when
// it was given, so that the letters they miss come first from the start.
void startFromRecord(ActivityScreen &activity, const Record &record)
{
    if (!record.player())
        return;
    for (const Turn &turn : record.turns(record.player()))
        activity.spacedOrder().answered(turn.target, turn.right);
}

} // namespace

std::vector<MenuEntry> registerActivities(FormRuntime &runtime, const ActivitySettings &settings, Voice *voice,
                                          Record *record)
{
    using Kind = ActivityScreen::Kind;
    const struct
    {
        bool shown;
        Kind kind;
        MenuEntry entry;
    } all[] = {
        {settings.listenLetter, Kind::ListenLetter,
         {"اسمع واختر الحرف", pictures::speaker, ActivityScreen::ListenLetterName}},
        {settings.listenMark, Kind::ListenMark,
         {"اسمع واختر الحركة", pictures::speaker, ActivityScreen::ListenMarkName}},
        {settings.letterForms, Kind::LetterForms, {"أشكال الحروف", pictures::forms, ActivityScreen::LetterFormsName}},
    };
    std::vector<MenuEntry> entries;
    for (const auto &a : all) {
        if (!a.shown)
            continue;
        runtime.registerScreen(QString::fromLatin1(a.entry.screen), [kind = a.kind, settings, voice, record,
                                                                   screen = a.entry.screen](FormRuntime &rt) {
            auto activity = std::make_unique<ActivityScreen>(rt, kind, settings, voice);
            if (record) {
                startFromRecord(*activity, *record);
                DrillRecorder::attach(*activity, *record, QString::fromLatin1(screen));
            }
            return activity;
        });
        entries.push_back(a.entry);
    }
    return entries;
}
