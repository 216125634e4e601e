// The turn mechanics both drill screens share: the falling target, start and
// speeds, the answer check, the reward pieces and the walk through the
// material. A screen brings its layout and its DrillProfile.
#pragma once

#include "drillprofile.h"
#include "screen.h"
#include "spacedorder.h"
#include "starboard.h"

#include <array>
#include <memory>

class Button;
class Label;
class TextField;
class Timer;

// The choices a drill shows in each turn.
inline constexpr int ChoiceCount = 4;

namespace captions {
inline constexpr char Start[] = "ابدأ";
inline constexpr char Stop[] = "ايقاف";
inline constexpr char Resume[] = "تشغيل";
} // namespace captions

class DrillScreen : public Screen
{
    Q_OBJECT
public:
    DrillScreen(FormRuntime &runtime, const WindowRow &form, std::span<const ControlRow> layout,
                const DrillProfile &profile);
    ~DrillScreen() override;

    const DrillProfile &profile() const { return m_profile; }

    // The controls by role.
    Timer *fallTimer() const { return m_fallTimer; }
    Timer *advanceTimer() const { return m_advanceTimer; }
    TextField *fallCounter() const { return m_fallCounter; }
    TextField *advanceCounter() const { return m_advanceCounter; }
    TextField *rightCounter() const { return m_rightCounter; }
    TextField *triesCounter() const { return m_triesCounter; }
    Label *target() const { return m_target; }
    Label *choice(int k) const { return m_choices[k]; }
    Button *selector(int index) const;
    Button *allLettersButton() const { return m_allLetters; }
    Button *startButton() const { return m_start; }
    Button *speedButton(int preset) const { return m_speeds[preset]; }
    Button *backButton() const { return m_back; }
    Button *exitButton() const { return m_exit; }
    StarBoard &starBoard() { return *m_starBoard; }
    // The order of a shuffled profile's targets.
    SpacedOrder &spacedOrder() { return m_order; }
    // Whether the target waits above the choices now: a turn open, waiting
    // asked for, at this speed.
    bool holdsTarget() const;

    // Handlers, each a plain function so that tests can run any of them.
    void fallTick();
    void FallStep();
    void startClick();
    void speedClick(int preset);
    void AnswerCheck(int choiceIndex);
    void advanceTick();
    void AdvanceStep();
    void allLettersClick();
    void selectorClick(int index);
    void selectorGotFocus(int index);
    void backClick();

signals:
    // What the handlers did, each raised once their own steps are done, so
    // that a watcher (the voice, a progress record) sees the screen as the
    // handler left it and adds no step to it.
    // FallStep began a turn: the target is back at the top with this caption.
    void turnBegan(const QString &target);
    // AnswerCheck counted a click on a choice: right, or wrong.
    void answerChecked(const QString &target, const QString &clicked, bool right);
    // The start button set the fall going, or stopped it (as does back).
    void fallStarted();
    void fallStopped();
    // With help, after a wrong answer's answerChecked: the choice that was
    // right.
    void rightChoiceShown(int choice);
    // A selector's click or focus loaded its group or letter into the
    // choices (the material: the selector's caption).
    void materialLoaded(const QString &material);

protected:
    void closedByFrame() override;

private:
    void setTargetFromChoice(int k);
    bool selectorInUse(int index) const;
    int firstSelectorInUse() const;
    bool turnOpen() const;
    // A shuffled turn: the choices change places, and the target is drawn.
    void shuffleTurn();

    DrillProfile m_profile;
    Timer *m_fallTimer, *m_advanceTimer;
    TextField *m_fallCounter, *m_advanceCounter, *m_rightCounter, *m_triesCounter;
    Label *m_target;
    std::array<Label *, ChoiceCount> m_choices;
    Button *m_allLetters, *m_start, *m_back, *m_exit;
    std::array<Button *, 3> m_speeds;
    std::unique_ptr<StarBoard> m_starBoard;
    SpacedOrder m_order;
};
