// A label: opaque colour, caption centred, optional single-line border, and a
// position kept in twips as written (single precision), never snapped.
#include "label.h"

#include "frame.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// Room for the border and a pixel of air, so that no ink touches the edge.
constexpr qreal InkMargin = 3;
}

Label::Label(QWidget *parent)
    : QLabel(parent), TwipsControl(this, Text::Shown)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Label::setCaption(const QString &caption)
{
    if (caption == text())
        return;
    setText(caption);
    m_ink.set(caption, font(), layoutDirection());
}

void Label::prepareMapping(const TwipsMapping &mapping, const QRegion &, QImage &)
{
    m_ink.prepare(fontAt(mapping.scale));
}

void Label::setBackColor(const QColor &color)
{
    m_backColor = color;
    update();
}

void Label::setForeColor(const QColor &color)
{
    m_foreColor = color;
    update();
}

void Label::setBorder(bool border)
{
    m_border = border;
    update();
}

void Label::setTwipsTop(float top)
{
    TwipsBox box = twips();
    box.top = top;
    setTwips(box);
}

void Label::setTwipsHeight(float height)
{
    TwipsBox box = twips();
    box.height = height;
    setTwips(box);
}

void Label::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        m_ink.set(text(), font(), layoutDirection());
    QLabel::changeEvent(event);
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_backColor);
    // A locked choice shows its caption dimmed, halfway to its background.
    QColor ink = m_foreColor;
    if (!isEnabled())
        ink = QColor((m_foreColor.red() + m_backColor.red()) / 2,
                     (m_foreColor.green() + m_backColor.green()) / 2,
                     (m_foreColor.blue() + m_backColor.blue()) / 2);
    m_ink.paint(p, QRectF(rect()), ink, InkMargin * scale());
    if (m_border)
        drawBorder(p, rect(), scale());
}

void Label::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void Label::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click && isEnabled())
        emit clicked();
}
