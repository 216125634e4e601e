// A screen: one top-level window with its controls, built from its layout.
#include "screen.h"

#include "button.h"
#include "formruntime.h"
#include "picturecache.h"
#include "timer.h"
#include "twips.h"

#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int PrepareAfterMs = 100;

// Whether the toolkit paints nothing of the widgets behind a child: the
// same test as its own, so that a whole repaint's regions are foretold.
bool paintsOpaque(const QWidget *w)
{
    return w->testAttribute(Qt::WA_OpaquePaintEvent)
           || (w->autoFillBackground() && w->palette().brush(w->backgroundRole()).isOpaque());
}

} // namespace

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
    // paintEvent fills in the back colour itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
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

void Screen::prepareFullScreen()
{
    const QScreen *display = screen();
    if (!display || m_unloaded)
        return;
    const QRect window(QPoint(), display->geometry().size());
    const TwipsMapping mapping = fitMapping(m_clientSize, window.size());
    const QRect stage = twipsRect(0, 0, m_twipsClientWidth, m_twipsClientHeight, mapping);
    // Each control's part of the window, cut at the client area's edge as
    // place() cuts it.
    QHash<const QWidget *, QRegion> shown;
    for (const Placed &p : m_placed) {
        const QRect box = p.control->boxAt(mapping);
        shown.insert(p.widget, mapping.isIdentity() || stage.contains(box) ? QRegion(box) : QRegion(box & stage));
    }
    // A whole repaint paints of each control what the opaque controls in
    // front of it leave. The canvas is touched only where controls are drawn
    // on it, and goes when they are done.
    QImage canvas(window.size(), QImage::Format_RGB32);
    const QObjectList &stack = children();
    for (const Placed &p : m_placed) {
        const QRect box = p.control->boxAt(mapping);
        QRegion painted = shown.value(p.widget) & window;
        for (qsizetype i = stack.indexOf(p.widget) + 1; i < stack.size(); ++i) {
            const auto *front = qobject_cast<const QWidget *>(stack[i]);
            if (front && !front->isHidden() && paintsOpaque(front) && shown.contains(front))
                painted -= shown.value(front);
        }
        p.control->prepareMapping(mapping, painted.translated(-box.topLeft()), canvas);
    }
}

void Screen::paintEvent(QPaintEvent *)
{
    if (!m_prepared && m_runtime.drawsAhead()) {
        // After the first frame, not before it: a while later, so that the
        // frame's pass ends and the window shows first.
        m_prepared = true;
        QTimer::singleShot(PrepareAfterMs, this, &Screen::prepareFullScreen);
    }
    // The back colour as a brush of one colour: the toolkit fills a plain
    // colour on one thread, a brush's picture on all its painting threads,
    // and after a resize the first touch of the window's new memory is most
    // of the cost of its whole first frame.
    QImage tile(256, 1, QImage::Format_RGB32);
    tile.fill(palette().color(QPalette::Window));
    const QBrush back(tile);
    QPainter p(this);
    p.fillRect(rect(), back);
    if (m_background.isNull())
        return;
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
