// The one builder that turns layout rows into controls; the only code that
// knows which Qt class stands behind each kind of control.
#include "screenbuilder.h"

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
    // QColor::fromRgb ignores the top byte of the value and gives an opaque colour, so a row
    // cannot ask for a translucent one.
    return QColor::fromRgb(QRgb(value));
}

// What every drawn control takes from its row, whatever its kind.
template<class C>
C *drawn(C *c, const ControlRow &r)
{
    if (r.flags & flag::RightToLeft)
        c->setLayoutDirection(Qt::RightToLeft);
    c->setTypeface(r.font);
    if (r.role)
        c->setAccessibleName(QString::fromUtf8(r.role));
    c->setTwips({r.twipsLeft, r.twipsTop, r.twipsWidth, r.twipsHeight});
    c->setEnabled(!(r.flags & flag::Disabled));
    // The window is not shown yet, so nothing appears here; an explicit hide is what keeps a
    // Hidden control out of sight when the window is shown.
    c->setVisible(!(r.flags & flag::Hidden));
    return c;
}

// One window's build: one maker per kind of control, each the control a
// row describes.
class Builder
{
public:
    Builder(QWidget *window, FocusKeeper &focus) : m_window(window), m_focus(focus) {}

    BuiltControls build(std::span<const ControlRow> layout);

private:
    Button *makeButton(const ControlRow &row);
    Label *makeLabel(const ControlRow &row);
    TextField *makeTextField(const ControlRow &row);
    Picture *makePicture(const ControlRow &row);
    Frame *makeFrame(const ControlRow &row);
    Timer *makeTimer(const ControlRow &row);
    // Known by its name from now on; a drawn control is also placed anew
    // whenever the mapping changes. Returns the control.
    template<class C>
    C *add(const ControlRow &row, C *control);

    QWidget *m_window;
    FocusKeeper &m_focus;
    BuiltControls m_built;
};

BuiltControls Builder::build(std::span<const ControlRow> layout)
{
    // Raised from last to first below: of rows A, B, C, A is raised last and ends in front.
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
    // After the drawn controls, so that these land above them; among themselves the later row ends
    // in front. Screen::prepareFullScreen reads this stacking from the window's child order.
    for (QWidget *w : std::as_const(windowed))
        w->raise();
    QList<Button *> &tabOrder = m_built.tabOrder;
    // Stable, so that buttons sharing a tab index keep their layout order: indexes 2, 0, 2 become
    // 0, first 2, second 2. The first entry is what Screen::firstInTabOrder returns.
    std::stable_sort(tabOrder.begin(), tabOrder.end(),
                     [](const Button *a, const Button *b) { return a->tabIndex() < b->tabIndex(); });
    // Each call puts a button right after the one before it, so the chain has to be built from the
    // front. With fewer than two buttons there is nothing to link.
    for (int i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // A member is not moved on return by itself. This empties the builder's result, so one Builder
    // serves one build.
    return std::move(m_built);
}

template<class C>
C *Builder::add(const ControlRow &r, C *control)
{
    // The same key that Screen::control looks up, so both sides must go through controlKey.
    const QString key = controlKey(r.name, r.index);
    control->setObjectName(key);
    m_built.byName.insert(key, control);
    // The control goes in twice, as the widget and as its TwipsControl side: Screen::place masks
    // the one and sets the mapping of the other.
    if constexpr (std::is_base_of_v<TwipsControl, C>)
        m_built.placed.push_back({control, control});
    return control;
}

Button *Builder::makeButton(const ControlRow &r)
{
    auto *b = drawn(new Button(m_window, m_focus), r);
    // Default takes the window's button colour, whereas a text field with Default keeps the colour
    // it was made with.
    b->setBackColor(r.back == Default ? m_window->palette().color(QPalette::Button) : rgb(r.back));
    b->setCaption(QString::fromUtf8(r.caption));
    b->setCancel(r.flags & flag::Cancel);
    // Escape clicks this button (Screen::keyPressEvent). If several rows carry the flag, the last
    // one in the layout is kept.
    if (b->isCancel())
        m_built.cancel = b;
    b->setTabIndex(r.tabIndex);
    // Disabled and hidden buttons are listed too; text fields are not.
    m_built.tabOrder.append(b);
    return b;
}

Label *Builder::makeLabel(const ControlRow &r)
{
    auto *l = drawn(new Label(m_window), r);
    l->setBackColor(rgb(r.back));
    l->setForeColor(rgb(r.fore));
    l->setBorder(r.flags & flag::Border);
    l->setCaption(QString::fromUtf8(r.caption));
    return l;
}

TextField *Builder::makeTextField(const ControlRow &r)
{
    auto *t = drawn(new TextField(m_window), r);
    if (r.back != Default)
        t->setBackColor(rgb(r.back));
    t->setText(QString::fromUtf8(r.caption));
    return t;
}

Picture *Builder::makePicture(const ControlRow &r)
{
    auto *p = drawn(new Picture(m_window), r);
    p->setPicture(picturecache::picture(r.picture), r.flags & flag::Stretch);
    p->setBorder(r.flags & flag::Border);
    return p;
}

Frame *Builder::makeFrame(const ControlRow &r)
{
    auto *f = drawn(new Frame(m_window), r);
    f->setLine(rgb(r.back), r.lineWidth, r.flags & flag::Dotted);
    return f;
}

// Bypasses drawn(), as a timer has no box, font or visibility. The interval is set before the
// timer is enabled, so it never starts without its row's interval.
Timer *Builder::makeTimer(const ControlRow &r)
{
    auto *t = new Timer(m_window);
    t->setInterval(r.interval);
    t->setEnabled(!(r.flags & flag::Disabled));
    // Screen::unload goes through this list to stop the timers.
    m_built.timers.append(t);
    return t;
}

} // namespace

// Name "Card" with index 3 gives "Card(3)"; with NotArray it gives plain "Card".
QString controlKey(const char *name, int index)
{
    QString key = QString::fromLatin1(name);
    if (index != NotArray)
        key += u'(' + QString::number(index) + u')';
    return key;
}

// Has to run before the window's first setMapping, which re-places the controls listed here.
BuiltControls buildControls(QWidget *window, FocusKeeper &focus, std::span<const ControlRow> layout)
{
    return Builder(window, focus).build(layout);
}
