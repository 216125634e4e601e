// The three activities beside the drills: each the drill engine with a
// profile of its own and the layout of the drill whose material it uses.
#pragma once

#include "activitysettings.h"
#include "drillscreen.h"

class Voice;

class ActivityScreen : public DrillScreen
{
    Q_OBJECT
public:
    enum class Kind {
        ListenLetter, // the letters' groups, heard: a speaker falls
        ListenMark,   // the vowel drill's letters, heard
        LetterForms,  // a group's letters as they look inside a word
    };
    static constexpr char ListenLetterName[] = "frmListenLetter";
    static constexpr char ListenMarkName[] = "frmListenMark";
    static constexpr char LetterFormsName[] = "frmLetterForms";

    // With a voice, it speaks: the drill's voice, the speaker's tap, and the
    // help's naming of the right choice.
    ActivityScreen(FormRuntime &runtime, Kind kind, const ActivitySettings &settings, Voice *voice = nullptr);

    Kind kind() const { return m_kind; }
    static const char *name(Kind kind);
    static const WindowRow &windowRow(Kind kind);
    static std::span<const ControlRow> layout(Kind kind);
    // The drill's profile with what the teacher set.
    static DrillProfile profile(Kind kind, const ActivitySettings &settings);

private:
    Kind m_kind;
};
