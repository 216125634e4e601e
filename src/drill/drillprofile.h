// What the two drill screens differ in: which control plays which role, and
// the constants of their turns, speeds and walk through the material.
#pragma once

#include <QStringList>

#include <array>
#include <vector>

class DrillScreen;

// A control by name and, for a member of a control array, its index.
struct ControlRef
{
    const char *name;
    int index = -1;
};

// The intervals a speed button sets, in ms; 0: that timer is left alone.
struct SpeedPreset
{
    ControlRef button;
    int fallInterval;
    int advanceInterval;
};

enum class StartStep { StopAdvance, ToggleFall, TargetFromChoice2 };
enum class AllLettersStep { ResetFallCounter, ResetAdvanceCounter, FocusFirstSelector, StartAdvance };

// When the target stops above the choices until the child answers.
enum class WaitForAnswer { Never, SlowestSpeed, Always };

// The bottom line of the fall, in twips.
inline constexpr float BottomLine = 4500.0f;

struct DrillProfile
{
    // Roles that the same controls play on both screens.
    ControlRef fallTimer{"Timer1"}, fallCounter{"Text1"};
    ControlRef advanceTimer{"Timer2"}, advanceCounter{"Text4"};
    ControlRef rightCounter{"Text2"}, triesCounter{"Text3"};
    ControlRef start{"Command5"}, back{"Command4"}, exit{"Command3"};
    const char *pieces = "Image1"; // StarBoard array 0..80

    // Roles that differ.
    ControlRef target;
    const char *choices;   // array 0..3
    const char *selectors; // array firstSelector..lastSelector
    int firstSelector, lastSelector;
    ControlRef allLetters;

    // The choice whose caption a new turn's target takes, by the fall counter
    // mod 7; a remainder outside 0..6 (a negative count) takes PickOutside.
    std::array<int, 7> pickTable;
    std::array<SpeedPreset, 3> speeds;
    std::vector<StartStep> startSteps;
    std::vector<AllLettersStep> allLettersSteps;

    // AdvanceSchedule: the advance counter mod period falls into bands cut at
    // 7, 14, 21, ...; each band names one selector.
    int schedulePeriod;
    std::vector<int> scheduleBands;

    // Loads a selector's four choices (LoadGroup, LoadLetter).
    void (*load)(DrillScreen &screen, int selector);
    // The choice the target shows after a selector's Click, and after its
    // GotFocus (-1: the target is left as the load left it).
    int clickTargetChoice;
    int focusTargetChoice;

    // What an activity makes gentler; the defaults are the two drills' own.
    // A wrong answer leaves the turn open until the right one.
    bool tryAgain = false;
    // The target waits above the choices while the turn is open.
    WaitForAnswer waitForMe = WaitForAnswer::Never;
    // After a wrong answer the target stays in sight and the right choice is
    // named (DrillScreen::rightChoiceShown) for the watchers that help.
    bool help = false;
    // Each turn the choices change places and the target is drawn in a
    // SpacedOrder instead of from the PickTable.
    bool shuffled = false;
    // A teacher's letter set. The selectors whose material holds some of it
    // (empty: all): the others are off, the screen opens on the first in use
    // and the walk through the material passes the rest by.
    std::vector<int> selectorsInUse{};
    // The captions a turn may ask for (empty: any choice's): a turn that
    // would take another choice takes the next one that is among them.
    QStringList targets{};
};

inline constexpr int PickOutside = 3;
