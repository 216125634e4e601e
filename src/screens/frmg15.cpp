// The vowel-mark drill: one letter at a time with fatha, kasra, damma and
// sukun; one form falls and the child clicks the matching one.
#include "frmg15.h"

#include "button.h"
#include "label.h"

namespace {

// Choice order, not code-point order: kasra (U+0650) before damma (U+064F).
constexpr std::array<const char *, ChoiceCount> Marks{"\u064E", "\u0650", "\u064F", "\u0652"};

const DrillProfile Profile{
    .target = {"Label2"},
    .choices = "Label1",
    .selectors = "Command1",
    .firstSelector = 1,
    .lastSelector = 28,
    .allLetters = {"Command2", 0},
    .pickTable = {1, 2, 0, 1, 0, 3, 2},
    // Slow, medium, fast; both timers keep the same pace.
    .speeds = {{{{"Command6"}, 1000, 1000}, {{"Command7"}, 500, 500}, {{"Command8"}, 250, 250}}},
    .startSteps = {StartStep::StopAdvance, StartStep::ToggleFall, StartStep::TargetFromChoice2},
    .allLettersSteps = {AllLettersStep::ResetFallCounter, AllLettersStep::ResetAdvanceCounter,
                        AllLettersStep::FocusFirstSelector, AllLettersStep::StartAdvance},
    // Every letter once, in an order of its own.
    .schedulePeriod = 196,
    .scheduleBands = {2, 1, 4, 3, 5, 6, 7, 8, 19, 9, 10, 12, 11, 13,
                      15, 14, 17, 18, 16, 20, 22, 21, 24, 23, 25, 28, 27, 26},
    .load = &frmg15::LoadLetter,
    .clickTargetChoice = 3,
    .focusTargetChoice = 0,
};

} // namespace

const std::array<const char *, ChoiceCount> &frmg15::VowelMarks()
{
    return Marks;
}

const DrillProfile &frmg15::drillProfile()
{
    return Profile;
}

void frmg15::LoadLetter(DrillScreen &screen, int index)
{
    for (int k = 0; k < ChoiceCount; ++k)
        screen.choice(k)->setCaption(QString());
    screen.target()->setCaption(QString());
    const QString letter = screen.selector(index)->caption();
    for (int k = 0; k < ChoiceCount; ++k)
        screen.choice(k)->setCaption(letter + QString::fromUtf8(Marks[k]));
}

frmg15::frmg15(FormRuntime &runtime)
    : DrillScreen(runtime, windowRow(), layout(), Profile)
{
}
