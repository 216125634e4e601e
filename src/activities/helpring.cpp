// The help after a mistake: a ring around the right choice, and its name.
#include "helpring.h"

#include "drillscreen.h"
#include "label.h"
#include "trace.h"
#include "voice.h"

#include <QEvent>
#include <QPainter>

namespace {

// Gold, bright on the drills' black and navy choices and on their frames.
constexpr QRgb RingColor = 0xFFD700;
// The ring's width and the room it leaves around the choice, in pixels at
// the windowed scale; full screen scales them with the choices.
constexpr int RingWidth = 5;
constexpr int RingRoom = 8;

} // namespace

HelpRing *HelpRing::attach(DrillScreen &screen, Voice *voice)
{
    return new HelpRing(screen, voice);
}

HelpRing::HelpRing(DrillScreen &screen, Voice *voice)
    : QWidget(screen.choice(0)->parentWidget()), m_screen(screen), m_voice(voice)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    m_ringTimer.setSingleShot(true);
    m_ringTimer.setInterval(RingMs);
    m_sayTimer.setSingleShot(true);
    m_sayTimer.setInterval(SayAfterMs);
    connect(&m_ringTimer, &QTimer::timeout, this, &HelpRing::ringTick);
    connect(&m_sayTimer, &QTimer::timeout, this, &HelpRing::sayTick);
    connect(&screen, &DrillScreen::rightChoiceShown, this, &HelpRing::ring);
    // Another answer or another turn: the help is over.
    auto over = [this] {
        m_sayTimer.stop();
        m_due.clear();
        ringTick();
    };
    connect(&screen, &DrillScreen::turnBegan, this, over);
    connect(&screen, &DrillScreen::answerChecked, this, [over](const QString &, const QString &, bool right) {
        if (right)
            over();
    });
    connect(&screen, &DrillScreen::fallStopped, this, over);
    static_assert(ChoiceCount == 4);
    for (int k = 0; k < ChoiceCount; ++k) {
        m_choices[k] = screen.choice(k);
        m_choices[k]->installEventFilter(this);
    }
}

void HelpRing::ring(int choice)
{
    m_choice = choice;
    fit();
    show();
    raise();
    m_ringTimer.start();
    if (m_voice) {
        m_due = clips::forCaption(m_screen.choice(choice)->caption());
        m_sayTimer.start();
    }
}

void HelpRing::ringTick()
{
    m_ringTimer.stop();
    m_choice = -1;
    hide();
}

void HelpRing::sayTick()
{
    m_sayTimer.stop();
    const QString clip = std::exchange(m_due, QString());
    if (!m_voice || clip.isEmpty() || m_voice->isMuted())
        return;
    trace::say(&m_screen, clip.toLatin1().constData());
    m_voice->say(clip);
}

void HelpRing::fit()
{
    if (m_choice < 0)
        return;
    const int room = qRound(RingRoom * m_screen.mapping().scale);
    setGeometry(m_screen.choice(m_choice)->geometry().adjusted(-room, -room, room, room));
}

bool HelpRing::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && m_choice >= 0
        && watched == m_choices[m_choice])
        fit();
    return QWidget::eventFilter(watched, event);
}

void HelpRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal width = RingWidth * m_screen.mapping().scale;
    p.setPen(QPen(QColor(RingColor), width));
    p.setBrush(Qt::NoBrush);
    const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    p.drawRoundedRect(box, box.width() / 4, box.height() / 4);
}
