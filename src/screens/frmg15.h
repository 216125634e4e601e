// The vowel-mark drill: one letter at a time with fatha, kasra, damma and
// sukun; one form falls and the child clicks the matching one.
#pragma once

#include "drillscreen.h"

#include <array>

class frmg15 : public DrillScreen
{
    Q_OBJECT
public:
    static constexpr char Name[] = "frmg15";
    explicit frmg15(FormRuntime &runtime);

    // VowelMarks in choice order: fatha, kasra, damma, sukun.
    static const std::array<const char *, ChoiceCount> &VowelMarks();
    // The selector's letter, read from its caption, with each mark into the
    // choices; the choices and the target emptied first.
    static void LoadLetter(DrillScreen &screen, int index);

    static const WindowRow &windowRow();
    static std::span<const ControlRow> layout();
    static const DrillProfile &drillProfile();
};
