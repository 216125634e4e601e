// The turn mechanics both drill screens share: the falling target, start and
// speeds, the answer check, the reward pieces and the walk through the
// material. A screen brings its layout and its DrillProfile.
#include "drillscreen.h"

#include "button.h"
#include "counter.h"
#include "formruntime.h"
#include "label.h"
#include "picture.h"
#include "textfield.h"
#include "timer.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

// Counted from 0, so this is the third choice. setTargetFromChoice moves on from it when the
// profile's targets leave its caption out.
constexpr int StartTargetChoice = 2;

// The field's text is the count itself; no number is kept beside it. Writing it is also what
// drives the drill, because FallStep and AdvanceStep hang on the changed signals of their
// counters.
void increment(TextField *counter)
{
    counter->setText(counterIncrement(counter->text()));
}

} // namespace

DrillScreen::DrillScreen(FormRuntime &runtime, const WindowRow &form,
                         std::span<const ControlRow> layout, const DrillProfile &profile)
    : Screen(runtime, form, layout), m_profile(profile), m_order(QRandomGenerator::global()->generate())
{
    // An empty list puts no limit on the draw, and setTargetFromChoice reads it the same way.
    m_order.setAllowed(profile.targets);
    const DrillProfile &p = m_profile;
    auto timer = [this](ControlRef r) { return control<Timer>(r.name, r.index); };
    auto field = [this](ControlRef r) { return control<TextField>(r.name, r.index); };
    auto button = [this](ControlRef r) { return control<Button>(r.name, r.index); };
    m_fallTimer = timer(p.fallTimer);
    m_advanceTimer = timer(p.advanceTimer);
    m_fallCounter = field(p.fallCounter);
    m_advanceCounter = field(p.advanceCounter);
    m_rightCounter = field(p.rightCounter);
    m_triesCounter = field(p.triesCounter);
    m_target = control<Label>(p.target.name, p.target.index);
    for (int k = 0; k < ChoiceCount; ++k)
        m_choices[k] = control<Label>(p.choices, k);
    m_allLetters = button(p.allLetters);
    m_start = button(p.start);
    m_back = button(p.back);
    m_exit = button(p.exit);
    std::array<Picture *, StarBoard::PieceCount> pieces{};
    for (int n = 0; n < StarBoard::PieceCount; ++n)
        pieces[n] = control<Picture>(p.pieces, n);
    m_starBoard = std::make_unique<StarBoard>(pieces);

    // A timer tick only raises its counter, and the counter's changed signal runs the step. Qt
    // calls slots in the order they were connected, so a watcher such as DrillVoice that connects
    // to the same signals later finds the step already done.
    connect(m_fallTimer, &Timer::ticked, this, &DrillScreen::fallTick);
    connect(m_fallCounter, &TextField::changed, this, &DrillScreen::FallStep);
    connect(m_advanceTimer, &Timer::ticked, this, &DrillScreen::advanceTick);
    connect(m_advanceCounter, &TextField::changed, this, &DrillScreen::AdvanceStep);
    connect(m_start, &Button::clicked, this, &DrillScreen::startClick);
    // m_speeds has three places, so a profile may list at most three speeds.
    for (int i = 0; i < int(p.speeds.size()); ++i) {
        m_speeds[i] = button(p.speeds[i].button);
        connect(m_speeds[i], &Button::clicked, this, [this, i] { speedClick(i); });
    }
    for (int k = 0; k < ChoiceCount; ++k)
        connect(m_choices[k], &Label::clicked, this, [this, k] { AnswerCheck(k); });
    for (int i = p.firstSelector; i <= p.lastSelector; ++i) {
        // A selector that is off is connected all the same: selectorGotFocus passes focus that
        // lands on it to one in use.
        Button *s = selector(i);
        if (!selectorInUse(i))
            s->setEnabled(false);
        connect(s, &Button::clicked, this, [this, i] { selectorClick(i); });
        connect(s, &Button::focusGained, this, [this, i] { selectorGotFocus(i); });
    }
    connect(m_allLetters, &Button::clicked, this, &DrillScreen::allLettersClick);
    connect(m_back, &Button::clicked, this, &DrillScreen::backClick);
    connect(m_exit, &Button::clicked, this, [this] { ExitAll(this->runtime(), ExitIndex); });
}

DrillScreen::~DrillScreen() = default;

Button *DrillScreen::selector(int index) const
{
    return control<Button>(m_profile.selectors, index);
}

// Shows the caption of choice k, or of the next one round that is an allowed target: from k = 2 it
// tries 2, 3, 0, 1. If no caption is allowed, k itself is used, so the target still matches a
// choice.
void DrillScreen::setTargetFromChoice(int k)
{
    const QStringList &targets = m_profile.targets;
    for (int step = 0; step < ChoiceCount; ++step) {
        const int next = (k + step) % ChoiceCount;
        if (targets.isEmpty() || targets.contains(m_choices[next]->caption())) {
            k = next;
            break;
        }
    }
    m_target->setCaption(m_choices[k]->caption());
}

// An empty list means that the whole range of selectors is in use.
bool DrillScreen::selectorInUse(int index) const
{
    const std::vector<int> &used = m_profile.selectorsInUse;
    return used.empty() || std::find(used.begin(), used.end(), index) != used.end();
}

// The lowest index in use, whatever order the profile lists them in.
int DrillScreen::firstSelectorInUse() const
{
    const std::vector<int> &used = m_profile.selectorsInUse;
    return used.empty() ? m_profile.firstSelector : *std::min_element(used.begin(), used.end());
}

// Both tests are needed: with help, a wrong answer locks the choices but leaves the target in
// sight. Choice 0 speaks for all four, since FallStep and AnswerCheck switch them together.
bool DrillScreen::turnOpen() const
{
    return !m_target->isHidden() && m_choices[0]->isEnabled();
}

bool DrillScreen::holdsTarget() const
{
    switch (m_profile.waitForMe) {
    case WaitForAnswer::Never:
        return false;
    case WaitForAnswer::SlowestSpeed: {
        // The slowest speed is the one with the longest interval. A timer set shorter than that
        // falls faster and does not wait.
        int slowest = 0;
        for (const SpeedPreset &s : m_profile.speeds)
            slowest = std::max(slowest, s.fallInterval);
        if (m_fallTimer->interval() < slowest)
            return false;
        break;
    }
    case WaitForAnswer::Always:
        break;
    }
    return turnOpen();
}

void DrillScreen::shuffleTurn()
{
    QStringList captions;
    for (const Label *c : m_choices)
        captions << c->caption();
    // A Fisher-Yates shuffle: place k trades with any place from 0 to k, itself included. It draws
    // from the same generator as the target, so one seed fixes both.
    for (int k = ChoiceCount - 1; k > 0; --k)
        captions.swapItemsAt(k, int(m_order.random().bounded(k + 1)));
    for (int k = 0; k < ChoiceCount; ++k)
        m_choices[k]->setCaption(captions[k]);
    // Drawn after the captions are in place, because the result is an index into the shuffled
    // order. It is -1 when no candidate is left, as when all four captions equal the one asked for
    // twice running; choice 0 then serves.
    const int pick = m_order.next(captions);
    setTargetFromChoice(pick < 0 ? 0 : pick);
}

void DrillScreen::fallTick()
{
    increment(m_fallCounter);
}

// Above the bottom line a step moves the target down by half its height. The step that reaches or
// passes the line ends there, and the next one closes the old turn and begins a new one.
void DrillScreen::FallStep()
{
    if (m_target->twipsTop() < BottomLine) {
        const float step = m_target->twipsHeight() / 2.0f;
        // Waiting, the target stays where it is still above the bottom line.
        if (m_target->twipsTop() + step >= BottomLine && holdsTarget())
            return;
        m_target->setTwipsTop(m_target->twipsTop() + step);
        return;
    }
    // A turn that ended with no right answer is a miss.
    if (m_profile.shuffled && turnOpen() && !m_target->caption().isEmpty())
        m_order.answered(m_target->caption(), false);
    // A new turn: back to the top, shown, the choices unlocked.
    m_target->setTwipsTop(0.0f);
    // Undoes what AnswerCheck did to close the last turn.
    m_target->show();
    for (Label *c : m_choices)
        c->setEnabled(true);
    if (m_profile.shuffled) {
        shuffleTurn();
    } else {
        // Without shuffling the counter alone decides the choice, so the same counts give the same
        // sequence. A remainder that is no index of the table falls back to PickOutside.
        const int r = counterRemainder(m_fallCounter->text(), int(m_profile.pickTable.size()));
        const bool inTable = r >= 0 && r < int(m_profile.pickTable.size());
        setTargetFromChoice(inTable ? m_profile.pickTable[r] : PickOutside);
    }
    emit turnBegan(m_target->caption());
}

void DrillScreen::startClick()
{
    // The profile sets which steps run and in what order. The caption names what the next click
    // will do, and a stop leaves the target and counter where they are.
    for (StartStep step : m_profile.startSteps) {
        switch (step) {
        case StartStep::StopAdvance:
            m_advanceTimer->setEnabled(false);
            break;
        case StartStep::TargetFromChoice2:
            setTargetFromChoice(StartTargetChoice);
            break;
        case StartStep::ToggleFall:
            if (!m_fallTimer->isEnabled()) {
                m_fallTimer->setEnabled(true);
                m_start->setCaption(QString::fromUtf8(captions::Stop));
            } else {
                m_fallTimer->setEnabled(false);
                m_start->setCaption(QString::fromUtf8(captions::Resume));
            }
            break;
        }
    }
    // Read after the steps, so the signal reports the timer's final state.
    if (m_fallTimer->isEnabled())
        emit fallStarted();
    else
        emit fallStopped();
}

void DrillScreen::speedClick(int preset)
{
    const SpeedPreset &s = m_profile.speeds[preset];
    m_fallTimer->setInterval(s.fallInterval);
    // A preset with no advance interval leaves the pace of the material alone.
    if (s.advanceInterval > 0)
        m_advanceTimer->setInterval(s.advanceInterval);
}

void DrillScreen::AnswerCheck(int choiceIndex)
{
    // Exact: the same UTF-16 code units in the same order, marks included.
    const bool right = m_choices[choiceIndex]->caption() == m_target->caption();
    // Trying again, a wrong answer leaves the turn open; with help, the
    // target stays in sight after it.
    if (right || !m_profile.tryAgain) {
        if (right || !m_profile.help)
            m_target->hide();
        for (Label *c : m_choices)
            c->setEnabled(false);
    }
    // With tryAgain each click counts: a miss adds 2 and the right answer after it takes 1 away,
    // so a letter with no misses before ends at 1.
    if (m_profile.shuffled)
        m_order.answered(m_target->caption(), right);
    if (right) {
        increment(m_rightCounter);
        increment(m_triesCounter);
        m_starBoard->RevealPiece();
    } else {
        increment(m_triesCounter);
        m_starBoard->RemovePiece();
    }
    emit answerChecked(m_target->caption(), m_choices[choiceIndex]->caption(), right);
    if (!right && m_profile.help) {
        // Runs after answerChecked, and names the first match if two choices carry the same
        // caption.
        for (int k = 0; k < ChoiceCount; ++k)
            if (m_choices[k]->caption() == m_target->caption()) {
                emit rightChoiceShown(k);
                break;
            }
    }
}

void DrillScreen::advanceTick()
{
    increment(m_advanceCounter);
}

// Changes material only while the target is below the bottom line, between turns, so the choices
// are not replaced during a fall. It only moves the focus; selectorGotFocus does the loading.
void DrillScreen::AdvanceStep()
{
    if (m_target->twipsTop() <= BottomLine)
        return;
    const int r = counterRemainder(m_advanceCounter->text(), m_profile.schedulePeriod);
    constexpr int BandWidth = 7;
    // Remainders 0 to 7 give band 0, 8 to 14 band 1, 15 to 21 band 2: (14 - 1) / 7 is 1 and (15 -
    // 1) / 7 is 2. scheduleBands needs an entry for every band that schedulePeriod can reach.
    const int band = r <= BandWidth ? 0 : (r - 1) / BandWidth;
    // A band whose selector is off keeps the material that is loaded.
    if (selectorInUse(m_profile.scheduleBands[band]))
        SetFocus(selector(m_profile.scheduleBands[band]));
}

void DrillScreen::allLettersClick()
{
    for (AllLettersStep step : m_profile.allLettersSteps) {
        switch (step) {
        case AllLettersStep::ResetFallCounter:
            m_fallCounter->setText(QStringLiteral("0"));
            break;
        case AllLettersStep::ResetAdvanceCounter:
            m_advanceCounter->setText(QStringLiteral("0"));
            break;
        case AllLettersStep::FocusFirstSelector:
            // The focus loads the material, through selectorGotFocus.
            SetFocus(selector(firstSelectorInUse()));
            break;
        case AllLettersStep::StartAdvance:
            m_advanceTimer->setEnabled(true);
            break;
        }
    }
}

// A click starts the chosen material afresh and stops the automatic walk, so that it stays until
// the user moves on.
void DrillScreen::selectorClick(int index)
{
    m_fallCounter->setText(QStringLiteral("0"));
    m_advanceCounter->setText(QStringLiteral("0"));
    m_advanceTimer->setEnabled(false);
    m_profile.load(*this, index);
    // Must follow the load, since it copies a caption the load has just put in place.
    setTargetFromChoice(m_profile.clickTargetChoice);
    emit materialLoaded(selector(index)->caption());
}

// Unlike a click, focus leaves the counters and the advance timer running, because AdvanceStep
// walks through the material this way.
void DrillScreen::selectorGotFocus(int index)
{
    // The focus a screen opens with may fall on a selector that is off.
    if (!selectorInUse(index)) {
        // The new focus calls this handler again for a selector in use, which does the loading;
        // hence the return.
        SetFocus(selector(firstSelectorInUse()));
        return;
    }
    m_profile.load(*this, index);
    // A negative choice leaves the target's caption as it is.
    if (m_profile.focusTargetChoice >= 0)
        setTargetFromChoice(m_profile.focusTargetChoice);
    emit materialLoaded(selector(index)->caption());
}

void DrillScreen::backClick()
{
    // Read before the timer stops, so that fallStopped is raised only if the target was falling.
    const bool wasFalling = m_fallTimer->isEnabled();
    m_fallTimer->setEnabled(false);
    m_advanceTimer->setEnabled(false);
    m_start->setCaption(QString::fromUtf8(captions::Start));
    runtime().HideScreen(this);
    runtime().ShowScreen(runtime().startScreen());
    if (wasFalling)
        emit fallStopped();
}

// Closing the window's frame leads back to the start screen and does not end the program.
void DrillScreen::closedByFrame()
{
    backClick();
}
