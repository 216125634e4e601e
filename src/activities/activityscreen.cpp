// The three activities beside the drills: each the drill engine with a
// profile of its own and the layout of the drill whose material it uses.
#include "activityscreen.h"

#include "drillvoice.h"
#include "frmg15.h"
#include "frmgameb.h"
#include "helpring.h"
#include "label.h"
#include "targetcover.h"
#include "trace.h"
#include "voice.h"

#include <algorithm>

namespace {

constexpr QChar Tatweel(0x0640);

// The copy keeps the drill's size, icon and background, so an activity differs from its drill's
// window only by name and title.
WindowRow renamed(const WindowRow &drill, const char *name, const char *title)
{
    WindowRow row = drill;
    row.name = name;
    row.title = title;
    return row;
}

// The teacher's letters as the letter groups write them (heh with its
// tatweel).
QStringList groupCaptions(const QStringList &letters)
{
    // Walks the groups, not the letters, so the result has the groups' order and spelling, which
    // is what the layouts' captions and the targets are compared with.
    QStringList captions;
    for (const auto &group : frmgameB::LetterGroup())
        for (const char *caption : group) {
            const QString c = QString::fromUtf8(caption);
            // remove() changes the string in place, so it works on a copy and c keeps its tatweel
            // for the result: a chosen bare heh matches, and the caption added is heh with its
            // tatweel.
            if (letters.contains(QString(c).remove(Tatweel)))
                captions << c;
        }
    return captions;
}

// The groups that hold some of these captions.
std::vector<int> groupsHolding(const QStringList &captions)
{
    // One matching caption is enough to bring in a whole group, by its position from 0. The group
    // may hold letters nobody chose; profile() narrows those through the targets.
    std::vector<int> groups;
    const auto &all = frmgameB::LetterGroup();
    for (int g = 0; g < int(all.size()); ++g)
        if (std::any_of(all[g].begin(), all[g].end(),
                        [&](const char *c) { return captions.contains(QString::fromUtf8(c)); }))
            groups.push_back(g);
    return groups;
}

// The vowel drill's selectors whose letter is among these captions.
std::vector<int> lettersAmong(const QStringList &captions)
{
    const DrillProfile &p = frmg15::drillProfile();
    std::vector<int> selectors;
    // Selectors are one control array, so a row must have both the array's name and an index in
    // the profile's range; the caption alone could also match another control.
    for (const ControlRow &row : frmg15::layout())
        if (qstrcmp(row.name, p.selectors) == 0 && row.index >= p.firstSelector && row.index <= p.lastSelector
            && captions.contains(QString::fromUtf8(row.caption)))
            selectors.push_back(row.index);
    return selectors;
}

} // namespace

const char *ActivityScreen::name(Kind kind)
{
    switch (kind) {
    case Kind::ListenLetter:
        return ListenLetterName;
    case Kind::ListenMark:
        return ListenMarkName;
    case Kind::LetterForms:
        break;
    }
    return LetterFormsName;
}

// The rows are static, built on first use, so the returned reference stays valid for as long as
// the program runs.
const WindowRow &ActivityScreen::windowRow(Kind kind)
{
    static const WindowRow listenLetter = renamed(frmgameB::windowRow(), ListenLetterName, "اسمع واختر الحرف");
    static const WindowRow listenMark = renamed(frmg15::windowRow(), ListenMarkName, "اسمع واختر الحركة");
    static const WindowRow letterForms = renamed(frmgameB::windowRow(), LetterFormsName, "أشكال الحروف");
    switch (kind) {
    case Kind::ListenLetter:
        return listenLetter;
    case Kind::ListenMark:
        return listenMark;
    case Kind::LetterForms:
        break;
    }
    return letterForms;
}

std::span<const ControlRow> ActivityScreen::layout(Kind kind)
{
    // Must choose the same drill as windowRow() and profile() do for each kind, because the
    // profile names controls that have to exist in this layout.
    return kind == Kind::ListenMark ? frmg15::layout() : frmgameB::layout();
}

// Static because the constructor calls it for the base class's arguments, before any member of the
// activity exists.
DrillProfile ActivityScreen::profile(Kind kind, const ActivitySettings &settings)
{
    DrillProfile p = kind == Kind::ListenMark ? frmg15::drillProfile() : frmgameB::drillProfile();
    p.tryAgain = settings.tryAgain;
    p.help = settings.help;
    p.shuffled = settings.shuffled;
    // With no letters set, the drill's own selectors and targets stay untouched.
    if (!settings.letters.isEmpty()) {
        const QStringList captions = groupCaptions(settings.chosenLetters());
        if (kind == Kind::ListenMark) {
            // The vowel drill has a selector per letter, so choosing selectors is enough; the
            // letter groups below need the list of targets as well.
            p.selectorsInUse = lettersAmong(captions);
        } else {
            p.selectorsInUse = groupsHolding(captions);
            p.targets = captions;
        }
    }
    switch (settings.waitForMe) {
    case ActivitySettings::Wait::Never:
        p.waitForMe = WaitForAnswer::Never;
        break;
    case ActivitySettings::Wait::SlowestSpeed:
        p.waitForMe = WaitForAnswer::SlowestSpeed;
        break;
    case ActivitySettings::Wait::Always:
        p.waitForMe = WaitForAnswer::Always;
        break;
    }
    return p;
}

// The base class builds the whole drill first, so the cover, the help and the voice attach to
// controls that are already there.
ActivityScreen::ActivityScreen(FormRuntime &runtime, Kind kind, const ActivitySettings &settings, Voice *voice)
    : DrillScreen(runtime, windowRow(kind), layout(kind), profile(kind, settings)), m_kind(kind)
{
    auto *cover = new TargetCover(*this, kind == Kind::LetterForms ? TargetCover::Look::LetterForm
                                                                   : TargetCover::Look::Speaker);
    if (settings.help)
        HelpRing::attach(*this, voice);
    // Without a voice the cover and the help still work, but a tap on the speaker does nothing.
    if (!voice)
        return;
    DrillVoice::attach(*this, *voice);
    // A tap on the speaker says the letter again.
    connect(cover, &TargetCover::tapped, this, [this, voice] {
        // Looked up at each tap, so the clip follows whatever letter the target shows by then.
        const QString clip = clips::forCaption(target()->caption());
        // A caption without a clip, or a muted voice, leaves no trace line either, so the trace
        // holds only what is passed on to be said.
        if (clip.isEmpty() || voice->isMuted())
            return;
        trace::say(this, clip.toLatin1().constData());
        voice->say(clip);
    });
}
