// A screen: one top-level window with its controls, built from its layout.
#include "screen.h"

#include "button.h"
#include "formruntime.h"
#include "picturecache.h"
#include "timer.h"
#include "twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

Screen::Screen(FormRuntime &runtime, const WindowRow &form, std::span<const ControlRow> layout)
    : QWidget(nullptr), m_runtime(runtime), m_twipsClientWidth(form.twipsClientWidth),
      m_twipsClientHeight(form.twipsClientHeight)
{
    setObjectName(QString::fromLatin1(form.name));
    setWindowTitle(QString::fromUtf8(form.title));
    setWindowIcon(picturecache::icon(form.icon));
    setLayoutDirection(Qt::RightToLeft);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(QRgb(form.back)));
    setPalette(pal);
    setAutoFillBackground(true);
    if (form.backgroundPicture)
        m_background = picturecache::picture(form.backgroundPicture);
    // The client area in twips; the frame stays resizable and nothing moves.
    m_clientSize = QSize(twipsToPixels(form.twipsClientWidth), twipsToPixels(form.twipsClientHeight));
    build(layout);
    setMapping(windowedMapping());
    resize(stage().size());
}

Screen::~Screen() = default;

QString Screen::controlKey(const char *name, int index)
{
    QString key = QString::fromLatin1(name);
    if (index != NotArray)
        key += u'(' + QString::number(index) + u')';
    return key;
}

void Screen::noSuchControl(const char *controlName, int index, const char *kind,
                           const QObject *found) const
{
    const QString which = index == NotArray ? QStringLiteral("no index") : QStringLiteral("index %1").arg(index);
    const QString what = found ? QStringLiteral("is a %1, not a %2")
                                     .arg(QString::fromLatin1(found->metaObject()->className()),
                                          QString::fromLatin1(kind))
                               : QStringLiteral("is not in its layout");
    qFatal("Screen %s: control %s (%s) %s", qPrintable(name()), controlName, qPrintable(which),
           qPrintable(what));
}

void Screen::SetFocus(Button *button)
{
    if (!button)
        return;
    if (button == m_focused) {
        if (!button->hasFocus())
            button->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_focused = button;
    // On the active window the platform's focus-in arrives inside this call and
    // finds the move already noted; on any other window it only records the
    // focus for later. Either way the handler runs once, here.
    button->setFocus(Qt::OtherFocusReason);
    emit button->focusGained();
}

void Screen::noteFocus(Button *button)
{
    if (button == m_focused)
        return;
    m_focused = button;
    emit button->focusGained();
}

void Screen::syncFocus(Button *button)
{
    m_focused = button;
}

void Screen::unload()
{
    m_unloaded = true;
    for (Timer *t : std::as_const(m_timers))
        t->setEnabled(false);
    hide();
}

void Screen::closeEvent(QCloseEvent *event)
{
    // The window only goes away through the game's own handlers.
    event->ignore();
    if (!m_unloaded)
        closedByFrame();
}

void Screen::keyPressEvent(QKeyEvent *event)
{
    if (fullScreenKey(event))
        return;
    if (event->key() == Qt::Key_Escape) {
        if (!event->isAutoRepeat() && m_cancel && m_cancel->isEnabled())
            m_cancel->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Screen::paintEvent(QPaintEvent *)
{
    if (m_background.isNull())
        return;
    QPainter p(this);
    if (m_mapping.isIdentity()) {
        p.drawPixmap(0, 0, m_background);
        return;
    }
    // The margins around the scaled client area keep the plain back colour.
    p.setClipRect(stage());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRectF(m_mapping.offset, QSizeF(m_background.size()) * m_mapping.scale), m_background,
                 QRectF(m_background.rect()));
}
