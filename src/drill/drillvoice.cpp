// What a drill says: the target as each turn begins (and as the start button
// sets the fall going), and a sound for each answer.
#include "drillvoice.h"

#include "button.h"
#include "drillscreen.h"
#include "label.h"
#include "textfield.h"
#include "timer.h"
#include "trace.h"
#include "voice.h"

void DrillVoice::attach(DrillScreen &screen, Voice &voice)
{
    new DrillVoice(screen, voice);
}

DrillVoice::DrillVoice(DrillScreen &screen, Voice &voice)
    : QObject(&screen), m_screen(screen), m_voice(voice)
{
    // Connected after the screen's own handlers, so each of these runs when
    // the handler is done: FallStep has begun the turn or moved the target,
    // AnswerCheck has counted the answer, startClick has set the fall going
    // or stopped it.
    connect(screen.fallCounter(), &TextField::changed, this, [this] {
        // A turn begins with the target back at the top; every other step
        // moves it down.
        if (m_screen.target()->twipsTop() == 0.0f)
            ask(Seen::TurnBegun);
    });
    connect(screen.rightCounter(), &TextField::changed, this, [this] { ask(Seen::RightCounted); });
    connect(screen.triesCounter(), &TextField::changed, this, [this] { ask(Seen::TryCounted); });
    connect(screen.startButton(), &Button::clicked, this, [this] {
        // Set going, not stopped.
        if (m_screen.fallTimer()->isEnabled())
            ask(Seen::TurnBegun);
    });
}

void DrillVoice::ask(Seen seen)
{
    switch (seen) {
    case Seen::TurnBegun:
        m_turn = true;
        break;
    case Seen::RightCounted:
        m_right = true;
        break;
    case Seen::TryCounted:
        m_tries = true;
        break;
    }
    if (m_queued)
        return;
    m_queued = true;
    QMetaObject::invokeMethod(this, &DrillVoice::speak, Qt::QueuedConnection);
}

void DrillVoice::speak()
{
    // A right answer counts both the right answers and the tries; a wrong one
    // only the tries.
    QString clip;
    if (m_right)
        clip = QString::fromLatin1(clips::Right);
    else if (m_tries)
        clip = QString::fromLatin1(clips::Wrong);
    else if (m_turn)
        clip = clips::forCaption(m_screen.target()->caption());
    m_queued = m_turn = m_right = m_tries = false;
    if (clip.isEmpty() || m_voice.isMuted())
        return;
    trace::say(&m_screen, clip.toLatin1().constData());
    m_voice.say(clip);
}
