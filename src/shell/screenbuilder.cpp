// The one builder that turns layout rows into controls; the only code that
// knows which Qt class stands behind each kind of control.
#include "screen.h"

#include "button.h"
#include "frame.h"
#include "label.h"
#include "picture.h"
#include "picturecache.h"
#include "textfield.h"
#include "timer.h"

#include <algorithm>

namespace {

QColor rgb(Rgb value)
{
    // Only the low 24 bits count, since fromRgb(QRgb) ignores the alpha byte and gives an opaque
    // colour: 0x00FF8000 becomes red 255, green 128, blue 0.
    return QColor::fromRgb(QRgb(value));
}

// What every drawn control takes from its row, whatever its kind.
template<class C>
C *makeDrawn(Screen *screen, const ControlRow &r)
{
    auto *c = new C(screen);
    if (r.flags & flag::RightToLeft)
        c->setLayoutDirection(Qt::RightToLeft);
    c->setTypeface(r.font);
    if (r.role)
        c->setAccessibleName(QString::fromUtf8(r.role));
    c->setTwips({r.twipsLeft, r.twipsTop, r.twipsWidth, r.twipsHeight});
    c->setEnabled(!(r.flags & flag::Disabled));
    // An explicit hide lasts: a control hidden here stays hidden when the window itself is shown,
    // while a visible one appears together with the window.
    c->setVisible(!(r.flags & flag::Hidden));
    return c;
}

} // namespace

// Works in two passes: first every row becomes a control, then stacking and tab order are settled,
// as both need the complete set. Timers join neither list.
void Screen::build(std::span<const ControlRow> layout)
{
    QList<QWidget *> drawn;    // labels, pictures, frames: stacked by control order
    QList<QWidget *> windowed; // buttons and fields: above all drawn controls
    for (const ControlRow &r : layout) {
        switch (r.kind) {
        case ControlKind::Button:
            windowed.append(add(r, makeButton(r)));
            break;
        case ControlKind::TextField:
            windowed.append(add(r, makeTextField(r)));
            break;
        case ControlKind::Label:
            drawn.append(add(r, makeLabel(r)));
            break;
        case ControlKind::Picture:
            drawn.append(add(r, makePicture(r)));
            break;
        case ControlKind::Frame:
            drawn.append(add(r, makeFrame(r)));
            break;
        case ControlKind::Timer:
            add(r, makeTimer(r));
            break;
        }
    }
    // An earlier control is drawn in front of a later one.
    for (auto it = drawn.crbegin(); it != drawn.crend(); ++it)
        (*it)->raise();
    for (QWidget *w : std::as_const(windowed))
        w->raise();
    // Stable, so that buttons with the same index keep their layout order: A, B, C with indexes 2,
    // 0, 0 end as B, C, A. firstInTabOrder relies on this order.
    std::stable_sort(m_tabOrder.begin(), m_tabOrder.end(),
                     [](const Button *a, const Button *b) { return a->tabIndex() < b->tabIndex(); });
    // Each call puts the second button right after the first, so the pairs must be linked from the
    // front. With fewer than two buttons nothing is linked.
    for (int i = 1; i < m_tabOrder.size(); ++i)
        QWidget::setTabOrder(m_tabOrder[i - 1], m_tabOrder[i]);
}

template<class C>
C *Screen::add(const ControlRow &r, C *control)
{
    // The same key serves as object name and lookup key, which is how control() finds it. Should
    // two rows share a key, the later control is the one found.
    const QString key = controlKey(r.name, r.index);
    control->setObjectName(key);
    m_controls.insert(key, control);
    // Decided at compile time, because a control that is no TwipsControl has no such pointer to
    // store and a plain if would not compile for it.
    if constexpr (std::is_base_of_v<TwipsControl, C>)
        m_placed.push_back({control, control});
    return control;
}

Button *Screen::makeButton(const ControlRow &r)
{
    auto *b = makeDrawn<Button>(this, r);
    b->setBackColor(r.back == Default ? palette().color(QPalette::Button) : rgb(r.back));
    b->setCaption(QString::fromUtf8(r.caption));
    b->setCancel(r.flags & flag::Cancel);
    // With several cancel buttons in a layout, the last one is the one Esc clicks.
    if (b->isCancel())
        m_cancel = b;
    b->setTabIndex(r.tabIndex);
    m_tabOrder.append(b);
    return b;
}

Label *Screen::makeLabel(const ControlRow &r)
{
    auto *l = makeDrawn<Label>(this, r);
    l->setBackColor(rgb(r.back));
    l->setForeColor(rgb(r.fore));
    l->setBorder(r.flags & flag::Border);
    l->setCaption(QString::fromUtf8(r.caption));
    return l;
}

TextField *Screen::makeTextField(const ControlRow &r)
{
    auto *t = makeDrawn<TextField>(this, r);
    // Default leaves the field the background it was made with, where a button is given the
    // palette's colour instead.
    if (r.back != Default)
        t->setBackColor(rgb(r.back));
    t->setText(QString::fromUtf8(r.caption));
    return t;
}

Picture *Screen::makePicture(const ControlRow &r)
{
    auto *p = makeDrawn<Picture>(this, r);
    p->setPicture(picturecache::picture(r.picture), r.flags & flag::Stretch);
    p->setBorder(r.flags & flag::Border);
    return p;
}

Frame *Screen::makeFrame(const ControlRow &r)
{
    auto *f = makeDrawn<Frame>(this, r);
    f->setLine(rgb(r.back), r.lineWidth, r.flags & flag::Dotted);
    return f;
}

Timer *Screen::makeTimer(const ControlRow &r)
{
    auto *t = new Timer(this);
    t->setInterval(r.interval);
    // Enabled last, so that the interval is already in place by then.
    t->setEnabled(!(r.flags & flag::Disabled));
    m_timers.append(t);
    return t;
}
