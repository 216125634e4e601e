// A button of the graphical style: painted in its own colour, caption centred.
#include "button.h"

#include "twips.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// A button this large at full screen (the menu's) is drawn ahead.
constexpr int BigButtonPixels = 20000;
} // namespace

Button::Button(QWidget *window, FocusKeeper &focus)
    : QPushButton(window), TwipsControl(this, Text::Shown), m_focus(focus)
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

Button::Look Button::lookAt(const TwipsMapping &mapping) const
{
    const bool enabled = isEnabled();
    return {boxAt(mapping).size(),
            mapping.scale,
            isDown(),
            hasFocus(),
            enabled,
            m_backColor.isValid() ? m_backColor : palette().color(QPalette::Button),
            enabled ? palette().color(QPalette::ButtonText) : palette().color(QPalette::Disabled, QPalette::ButtonText),
            text(),
            mapping == this->mapping() ? font() : fontAt(mapping.scale)};
}

void Button::prepareMapping(const TwipsMapping &mapping, const QRegion &painted, QImage &canvas)
{
    // Only where a pixel of the layout is a pixel of the screen: a higher
    // device pixel ratio draws the window's paint larger itself.
    if (isHidden() || painted.isEmpty() || devicePixelRatio() != 1.0)
        return;
    // Big buttons only: a small caption fills quickly, and a button drawn
    // ahead takes a page of memory for each of its rows while it is drawn.
    const QRect box = boxAt(mapping);
    if (box.width() * box.height() < BigButtonPixels)
        return;
    const Look look = lookAt(mapping);
    if (look.size.isEmpty() || look == m_prepared.look)
        return;
    // On a canvas as large as the window, where the window draws it: the
    // outline of the caption is cut into lines at the place it is filled,
    // and elsewhere its edges can come out a shade apart.
    QPainter p(&canvas);
    p.translate(box.topLeft());
    p.setClipRegion(painted);
    draw(p, look);
    p.end();
    m_prepared = {look, box.topLeft(), canvas.size(), canvas.copy(box)};
}

void Button::paintEvent(QPaintEvent *)
{
    const Look look = lookAt(mapping());
    QPainter p(this);
    if (look == m_prepared.look && pos() == m_prepared.at && window()->size() == m_prepared.window
        && devicePixelRatio() == 1.0)
        p.drawImage(0, 0, m_prepared.image);
    else
        draw(p, look);
}

void Button::draw(QPainter &p, const Look &look) const
{
    const QRect r(QPoint(), look.size);
    const bool sunken = look.sunken;
    p.fillRect(r, look.back);

    // A raised bevel, two lines deep; pressed, it sinks. Each line is a pixel
    // wide in the window, as wide as the scale in full screen; the focus dots
    // and the room they leave grow with it.
    const int line = scaledLine(1, look.scale);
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

    const int shift = sunken ? line : 0;
    const QRectF box = QRectF(r).translated(shift, shift);
    constexpr qreal BevelAndFocus = 4;
    m_ink.paintIn(look.font, p, box, look.text, BevelAndFocus * look.scale);

    if (look.focus) {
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
        m_focus.syncFocus(this);
    else
        m_focus.noteFocus(this);
}

void Button::mousePressEvent(QMouseEvent *event)
{
    // The focus comes before the click, also on a window that is not active.
    if (event->button() == Qt::LeftButton && isEnabled())
        m_focus.SetFocus(this);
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
