// Registers the activities the teacher turned on, and names their buttons
// for the menu.
#include "activities.h"

#include "activityscreen.h"
#include "formruntime.h"
#include "pictures.h"

std::vector<MenuEntry> registerActivities(FormRuntime &runtime, const ActivitySettings &settings, Voice *voice)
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
        runtime.registerScreen(QString::fromLatin1(a.entry.screen), [kind = a.kind, settings, voice](FormRuntime &rt) {
            return std::make_unique<ActivityScreen>(rt, kind, settings, voice);
        });
        entries.push_back(a.entry);
    }
    return entries;
}
