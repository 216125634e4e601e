// The letter-recognition drill: seven groups of four letters; a letter falls
// over the flowers and the child clicks the same letter among four.
#pragma once

#include "drillscreen.h"

#include <array>

class frmgameB : public DrillScreen
{
    Q_OBJECT
public:
    static constexpr char Name[] = "frmgameB";
    explicit frmgameB(FormRuntime &runtime);

    // LetterGroup: the four letters of each group selector Command2(0..6).
    static const std::array<std::array<const char *, ChoiceCount>, 7> &LetterGroup();
    // The group's colour, read from its selector, and its letters into the
    // choices; the choices and the target emptied first.
    static void LoadGroup(DrillScreen &screen, int index);

    static const WindowRow &windowRow();
    static std::span<const ControlRow> layout();
    static const DrillProfile &drillProfile();
};
