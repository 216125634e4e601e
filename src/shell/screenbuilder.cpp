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
#include "twips.h"

#include <algorithm>

namespace {

QColor rgb(Rgb value)
{
    return QColor::fromRgb(QRgb(value));
}

void applyCommon(QWidget *w, const ControlRow &r)
{
    if (r.flags & flag::RightToLeft)
        w->setLayoutDirection(Qt::RightToLeft);
    if (r.font.family)
        w->setFont(fonts::make(r.font));
    if (r.role)
        w->setAccessibleName(QString::fromUtf8(r.role));
    w->setGeometry(twipsRect(r.twipsLeft, r.twipsTop, r.twipsWidth, r.twipsHeight));
    w->setEnabled(!(r.flags & flag::Disabled));
    w->setVisible(!(r.flags & flag::Hidden));
}

} // namespace

void Screen::build(std::span<const ControlRow> layout)
{
    QList<QWidget *> drawn;     // labels, pictures, frames: stacked by control order
    QList<QWidget *> windowed;  // buttons and fields: above all drawn controls
    for (const ControlRow &r : layout) {
        QObject *made = nullptr;
        switch (r.kind) {
        case ControlKind::Button: {
            auto *b = new Button(this);
            applyCommon(b, r);
            b->setBackColor(r.back == Default ? palette().color(QPalette::Button) : rgb(r.back));
            b->setCaption(QString::fromUtf8(r.caption));
            b->setCancel(r.flags & flag::Cancel);
            if (b->isCancel())
                m_cancel = b;
            b->setTabIndex(r.tabIndex);
            m_tabOrder.append(b);
            windowed.append(b);
            made = b;
            break;
        }
        case ControlKind::Label: {
            auto *l = new Label(this);
            applyCommon(l, r);
            l->setTwips(r.twipsLeft, r.twipsTop, r.twipsWidth, r.twipsHeight);
            l->setBackColor(rgb(r.back));
            l->setForeColor(rgb(r.fore));
            l->setBorder(r.flags & flag::Border);
            l->setCaption(QString::fromUtf8(r.caption));
            drawn.append(l);
            made = l;
            break;
        }
        case ControlKind::TextField: {
            auto *t = new TextField(this);
            applyCommon(t, r);
            if (r.back != Default)
                t->setBackColor(rgb(r.back));
            t->setText(QString::fromUtf8(r.caption));
            windowed.append(t);
            made = t;
            break;
        }
        case ControlKind::Picture: {
            auto *p = new Picture(this);
            applyCommon(p, r);
            p->setPicture(picturecache::picture(r.picture), r.flags & flag::Stretch);
            p->setBorder(r.flags & flag::Border);
            drawn.append(p);
            made = p;
            break;
        }
        case ControlKind::Frame: {
            auto *f = new Frame(this);
            applyCommon(f, r);
            f->setLine(rgb(r.back), r.lineWidth, r.flags & flag::Dotted);
            drawn.append(f);
            made = f;
            break;
        }
        case ControlKind::Timer: {
            auto *t = new Timer(this);
            t->setInterval(r.interval);
            t->setEnabled(!(r.flags & flag::Disabled));
            m_timers.append(t);
            made = t;
            break;
        }
        }
        const QString key = controlKey(r.name, r.index);
        made->setObjectName(key);
        m_controls.insert(key, made);
        if (r.kind != ControlKind::Timer)
            m_placed.push_back({static_cast<QWidget *>(made), r});
    }
    // An earlier control is drawn in front of a later one.
    for (auto it = drawn.crbegin(); it != drawn.crend(); ++it)
        (*it)->raise();
    for (QWidget *w : std::as_const(windowed))
        w->raise();
    std::stable_sort(m_tabOrder.begin(), m_tabOrder.end(),
                     [](const Button *a, const Button *b) { return a->tabIndex() < b->tabIndex(); });
    for (int i = 1; i < m_tabOrder.size(); ++i)
        QWidget::setTabOrder(m_tabOrder[i - 1], m_tabOrder[i]);
}
