// What a drill says: the target as each turn begins (and as the start button
// sets the fall going), and a sound for each answer.
#include "drillvoice.h"

#include "drillscreen.h"
#include "label.h"
#include "trace.h"
#include "voice.h"

void DrillVoice::attach(DrillScreen &screen, Voice &voice)
{
    new DrillVoice(screen, voice);
}

DrillVoice::DrillVoice(DrillScreen &screen, Voice &voice)
    : QObject(&screen), m_screen(screen), m_voice(voice)
{
    connect(&screen, &DrillScreen::turnBegan, this, [this] { ask(Seen::TurnBegun); });
    connect(&screen, &DrillScreen::fallStarted, this, [this] { ask(Seen::TurnBegun); });
    connect(&screen, &DrillScreen::answerChecked, this,
            [this](const QString &, const QString &, bool right) { ask(right ? Seen::Right : Seen::Wrong); });
}

void DrillVoice::ask(Seen seen)
{
    switch (seen) {
    case Seen::TurnBegun:
        m_turn = true;
        break;
    case Seen::Right:
        m_right = true;
        break;
    case Seen::Wrong:
        m_wrong = true;
        break;
    }
    if (m_queued)
        return;
    m_queued = true;
    QMetaObject::invokeMethod(this, &DrillVoice::speak, Qt::QueuedConnection);
}

void DrillVoice::speak()
{
    // The answer's sound wins over the turn's name, the right one over the
    // wrong.
    QString clip;
    if (m_right)
        clip = QString::fromLatin1(clips::Right);
    else if (m_wrong)
        clip = QString::fromLatin1(clips::Wrong);
    else if (m_turn)
        clip = clips::forCaption(m_screen.target()->caption());
    m_queued = m_turn = m_right = m_wrong = false;
    if (clip.isEmpty() || m_voice.isMuted())
        return;
    trace::say(&m_screen, clip.toLatin1().constData());
    m_voice.say(clip);
}
