// A button of the graphical style: painted in its own colour, caption centred.
#include "button.h"

#include "screen.h"
#include "twips.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

Button::Button(Screen *screen)
    : QPushButton(screen), TwipsControl(this, Text::Shown), m_screen(screen)
{
    // Tab moves the focus here; a mouse press does so only with the left
    // button (mousePressEvent), so a right or middle press runs no GotFocus.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Button::setCaption(const QString &caption)
{
    setText(caption);
    m_ink.set(caption, font(), layoutDirection());
    update();
}

void Button::setBackColor(const QColor &color)
{
    m_backColor = color;
    update();
}

bool Button::event(QEvent *event)
{
    const bool handled = QPushButton::event(event);
    // The style asks to repaint buttons as the pointer enters and leaves; this
    // one looks the same under the pointer, so those repaints are wasted.
    if (event->type() == QEvent::Polish)
        setAttribute(Qt::WA_Hover, false);
    return handled;
}

void Button::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        m_ink.set(text(), font(), layoutDirection());
    QPushButton::changeEvent(event);
}

void Button::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    const bool sunken = isDown();
    p.fillRect(r, m_backColor.isValid() ? m_backColor : palette().color(QPalette::Button));

    // A raised bevel, two lines deep; pressed, it sinks. Each line is a pixel
    // wide in the window, as wide as the scale in full screen; the focus dots
    // and the room they leave grow with it.
    const int line = scaledLine(1, scale());
    const QColor outerLight = sunken ? QColor(0, 0, 0) : QColor(255, 255, 255);
    const QColor outerDark = sunken ? QColor(255, 255, 255) : QColor(0, 0, 0);
    const QColor innerLight = sunken ? QColor(128, 128, 128) : QColor(223, 223, 223);
    const QColor innerDark = sunken ? QColor(223, 223, 223) : QColor(128, 128, 128);
    auto bevel = [&p, line](QRect box, const QColor &light, const QColor &dark) {
        p.fillRect(QRect(box.left(), box.top(), box.width(), line), light);
        p.fillRect(QRect(box.left(), box.top(), line, box.height()), light);
        p.fillRect(QRect(box.left(), box.bottom() - line + 1, box.width(), line), dark);
        p.fillRect(QRect(box.right() - line + 1, box.top(), line, box.height()), dark);
    };
    bevel(r, outerLight, outerDark);
    bevel(r.adjusted(line, line, -line, -line), innerLight, innerDark);

    const QColor textColor = isEnabled() ? palette().color(QPalette::ButtonText)
                                         : palette().color(QPalette::Disabled, QPalette::ButtonText);
    const int shift = sunken ? line : 0;
    const QRectF box = QRectF(r).translated(shift, shift);
    constexpr qreal BevelAndFocus = 4;
    m_ink.paint(p, box, textColor, BevelAndFocus * scale());

    if (hasFocus()) {
        QPen dots(QColor(0, 0, 0), line, Qt::DotLine);
        p.setPen(dots);
        p.setBrush(Qt::NoBrush);
        const int inset = 3 * line;
        p.drawRect(r.adjusted(inset, inset, -inset - line, -inset - line));
    }
}

void Button::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    // Bringing a window forward restores its focus; that is not a focus move.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        m_screen->syncFocus(this);
    else
        m_screen->noteFocus(this);
}

void Button::mousePressEvent(QMouseEvent *event)
{
    // The focus comes before the click, also on a window that is not active.
    if (event->button() == Qt::LeftButton && isEnabled())
        m_screen->SetFocus(this);
    QPushButton::mousePressEvent(event);
}

void Button::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
