// What an activity shows over the falling target in place of its caption.
#include "targetcover.h"

#include "drillscreen.h"
#include "label.h"
#include "pictures.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Set before or after a letter, it makes the letter take its joined shape without a real
// neighbour.
constexpr QChar Tatweel(0x0640);
// The letters that join only the letter before them: alif (with or without
// hamza), dal, thal, ra, zay, waw.
constexpr char16_t RightJoiningOnly[] = u"اأإآدذرزو";
// The label's border, left in sight around the cover.
constexpr int BorderRoom = 2;

QString bareLetter(const QString &caption)
{
    QString letter = caption;
    letter.remove(Tatweel);
    return letter;
}

} // namespace

// As a child of the target, the cover falls with it and needs no moving of its own.
TargetCover::TargetCover(DrillScreen &screen, Look look)
    : QWidget(screen.target()), m_screen(screen), m_target(screen.target()), m_look(look)
{
    if (look == Look::Speaker) {
        m_speaker = QPixmap(QString::fromLatin1(pictures::speaker));
        setAccessibleName(QString::fromUtf8("سماعة"));
        setCursor(Qt::PointingHandCursor);
    } else {
        // Lets clicks pass through to the target, as only the speaker is there to be tapped.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    screen.target()->installEventFilter(this);
    fit();
    // The turn is counted first, since cover() picks the letter's form by it.
    connect(&screen, &DrillScreen::turnBegan, this, [this] {
        ++m_turns;
        cover();
    });
    // Brings back a cover hidden by the help, with the turn's form unchanged because the count
    // stays.
    connect(&screen, &DrillScreen::fallStarted, this, &TargetCover::cover);
    // With help, the letter itself is shown.
    connect(&screen, &DrillScreen::rightChoiceShown, this, &QWidget::hide);
    cover();
}

// The forms stand in the order alone, final, initial, medial, so a letter that joins only
// backwards uses just the first two. Turn 5 gives 5 % 4 = 1, the final form; the second modulo
// brings a negative turn into range, -1 becoming 3.
QString TargetCover::letterForm(const QString &caption, int turn)
{
    const QString letter = bareLetter(caption);
    if (letter.isEmpty())
        return letter;
    const bool twoSided = !QStringView(RightJoiningOnly).contains(letter.front());
    const QString forms[] = {letter, Tatweel + letter, letter + Tatweel, Tatweel + letter + Tatweel};
    const int count = twoSided ? 4 : 2;
    return forms[((turn % count) + count) % count];
}

// Reads the caption afresh on each call and keeps the prepared ink for paintEvent(). For the
// speaker the text stays empty.
void TargetCover::cover()
{
    if (m_look == Look::LetterForm) {
        m_text = letterForm(m_screen.target()->caption(), m_turns);
        m_ink.set(m_text, m_screen.target()->font(), Qt::RightToLeft);
    }
    show();
    update();
}

void TargetCover::fit()
{
    // At least one pixel of border stays in sight, however small the scale.
    const int room = qMax(1, qRound(BorderRoom * m_screen.mapping().scale));
    setGeometry(m_screen.target()->rect().adjusted(room, room, -room, -room));
}

// The target's events are watched but not consumed: a resize refits the cover, and a new font
// needs the ink prepared again for the same text.
bool TargetCover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        if (event->type() == QEvent::Resize)
            fit();
        else if (event->type() == QEvent::FontChange && m_look == Look::LetterForm)
            m_ink.set(m_text, m_screen.target()->font(), Qt::RightToLeft);
    }
    return QWidget::eventFilter(watched, event);
}

void TargetCover::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Label *target = m_screen.target();
    // Filling with the target's own background hides the caption beneath.
    p.fillRect(rect(), target->backColor());
    if (m_look == Look::Speaker) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture keeps its proportions within nine tenths of the cover: a square one on 100
        // by 60 becomes 54 by 54, centred at (23, 3).
        const QSize size = m_speaker.size().scaled(rect().size() * 0.9, Qt::KeepAspectRatio);
        const QRect box(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        p.drawPixmap(box, m_speaker);
    } else {
        m_ink.paint(p, QRectF(rect()), target->foreColor());
    }
}

// Reached by the mouse only with the speaker look, as the letter form is transparent to it.
void TargetCover::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit tapped();
}
