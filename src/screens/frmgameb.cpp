// The letter-recognition drill: seven groups of four letters; a letter falls
// over the flowers and the child clicks the same letter among four.
#include "frmgameb.h"

#include "button.h"
#include "label.h"

namespace {

// Heh is written with a tatweel after it, as heh stands alone in the group.
constexpr std::array<std::array<const char *, ChoiceCount>, 7> Groups{{
    {"د", "ذ", "ر", "ز"},
    {"ب", "ت", "ث", "ي"},
    {"أ", "ج", "ح", "خ"},
    {"س", "ش", "ص", "ض"},
    {"ط", "ظ", "و", "م"},
    {"ع", "غ", "ن", "\u0647\u0640"},
    {"ف", "ق", "ك", "ل"},
}};

const DrillProfile Profile{
    .target = {"Label3"},
    .choices = "Label4",
    .selectors = "Command2",
    .firstSelector = 0,
    .lastSelector = 6,
    .allLetters = {"Command1"},
    .pickTable = {2, 1, 0, 1, 0, 3, 3},
    // Fast, slow, medium; the advance timer keeps its 1000 ms.
    .speeds = {{{{"Command6"}, 200, 0}, {{"Command7"}, 1000, 0}, {{"Command8"}, 600, 0}}},
    .startSteps = {StartStep::StopAdvance, StartStep::TargetFromChoice2, StartStep::ToggleFall},
    .allLettersSteps = {AllLettersStep::ResetFallCounter, AllLettersStep::StartAdvance},
    // The groups in descending order.
    .schedulePeriod = 49,
    .scheduleBands = {6, 5, 4, 3, 2, 1, 0},
    .load = &frmgameB::LoadGroup,
    .clickTargetChoice = 1,
    .focusTargetChoice = -1,
};

} // namespace

const std::array<std::array<const char *, ChoiceCount>, 7> &frmgameB::LetterGroup()
{
    return Groups;
}

const DrillProfile &frmgameB::drillProfile()
{
    return Profile;
}

void frmgameB::LoadGroup(DrillScreen &screen, int index)
{
    const QColor groupColor = screen.selector(index)->backColor();
    for (int k = 0; k < ChoiceCount; ++k)
        screen.choice(k)->setBackColor(groupColor);
    for (int k = 0; k < ChoiceCount; ++k)
        screen.choice(k)->setCaption(QString());
    screen.target()->setCaption(QString());
    for (int k = 0; k < ChoiceCount; ++k)
        screen.choice(k)->setCaption(QString::fromUtf8(Groups[index][k]));
}

frmgameB::frmgameB(FormRuntime &runtime)
    : DrillScreen(runtime, windowRow(), layout(), Profile)
{
}
