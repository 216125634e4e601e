// A screen: one top-level window with its controls, built from its layout.
// Full screen: it covers its screen and draws its whole client area scaled
// to fit, centred, every control re-placed from its twips; it follows the
// game's one mode, a change at a time.
#include "screen.h"

#include "button.h"
#include "nativewindow.h"
#include "picturecache.h"
#include "screenruntime.h"
#include "timer.h"
#include "trace.h"
#include "twips.h"
#include "twipscontrol.h"

#include <QCloseEvent>
#include <QHash>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QTimerEvent>
#include <QWindow>

#include <cstdlib>

namespace {

constexpr int PrepareAfterMs = 100;

// How often a change of mode looks for its answer, and for how long: a
// window manager that never answers (one without full screen) leaves the
// window where it is, and the next F11 is taken again after that.
constexpr int ModeLookMs = 15;
constexpr int ModeLooks = 6000 / ModeLookMs;
// How often a change still unanswered asks the X server where the window
// really is, and asks again for the window's own place.
constexpr int RefreshLooks = 300 / ModeLookMs;

// The same rectangle, to the pixel; at a fractional scale factor the
// toolkit's pixels and the X server's round to one another a pixel apart.
bool closeTo(const QRect &a, const QRect &b, qreal ratio)
{
    const int slack = ratio == 1 ? 0 : 1;
    return std::abs(a.left() - b.left()) <= slack && std::abs(a.top() - b.top()) <= slack
           && std::abs(a.right() - b.right()) <= slack && std::abs(a.bottom() - b.bottom()) <= slack;
}

// Whether the toolkit paints nothing of the widgets behind a child: the
// same test as its own, so that a whole repaint's regions are foretold.
bool paintsOpaque(const QWidget *w)
{
    return w->testAttribute(Qt::WA_OpaquePaintEvent)
           || (w->autoFillBackground() && w->palette().brush(w->backgroundRole()).isOpaque());
}

} // namespace

Screen::Screen(ScreenRuntime &runtime, const WindowRow &form, std::span<const ControlRow> layout)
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
    m_built = buildControls(this, *this, layout);
    setMapping(windowedMapping());
    resize(stage().size());
}

Screen::~Screen() = default;

FormRuntime &Screen::runtime() const
{
    return m_runtime.forms();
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
    for (Timer *t : std::as_const(m_built.timers))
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
        if (!event->isAutoRepeat() && m_built.cancel && m_built.cancel->isEnabled())
            m_built.cancel->click();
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
    for (const Placed &p : m_built.placed) {
        const QRect box = p.control->boxAt(mapping);
        shown.insert(p.widget, mapping.isIdentity() || stage.contains(box) ? QRegion(box) : QRegion(box & stage));
    }
    // A whole repaint paints of each control what the opaque controls in
    // front of it leave. The canvas is touched only where controls are drawn
    // on it, and goes when they are done.
    QImage canvas(window.size(), QImage::Format_RGB32);
    const QObjectList &stack = children();
    for (const Placed &p : m_built.placed) {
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

void Screen::followMode()
{
    const bool on = m_runtime.isFullScreen();
    if (isChangingMode() || on == m_fullScreen)
        return;
    m_fullScreen = on;
    trace::note(on ? "ask-full" : "ask-windowed", objectName().toUtf8().constData());
    // A window manager covers the screen with the window, and keeps the
    // place it leaves to give back (a window started full screen gets its
    // own, not the screen's). With none, the window takes the screen it is on
    // by itself. The state comes second: a new geometry clears it.
    const bool managed = nativewindow::hasWindowManager();
    if (on) {
        // The window's own place as it was last shown settled in it (no
        // change was on its way): a hidden window has only what its manager
        // left it on letting it go (its frame's place, under some), and a
        // change left unanswered, a place on the way. A window not yet made
        // has only the place it was given, not the one its window manager
        // gives it with its frame: that is learnt on leaving.
        if (!m_windowedKnown || (isVisible() && m_windowedSettled)) {
            m_windowed = geometry();
            m_windowedKnown = windowHandle() && windowHandle()->handle();
        }
        m_windowedSettled = false;
        if (const QScreen *display = screen(); display && !managed)
            setGeometry(display->geometry());
        askWindowState(true);
    } else {
        askWindowState(false);
        // A hidden window is given its place before it is shown: its window
        // manager maps it where it is, which is where the last one let go
        // of it, and no change is waited for.
        if (!managed || !isVisible())
            setGeometry(m_windowed);
    }
    // A hidden window is told its state as it is shown: nothing to wait for.
    if (isVisible())
        awaitMode(on ? ModeStep::Entering : ModeStep::Leaving);
}

void Screen::askWindowState(bool fullScreen)
{
    // The toolkit sends nothing for a state it believes the window has
    // already. After a storm of changes its belief and the window manager's
    // may differ (the window shows windowed while the toolkit still thinks
    // it full screen): the other state first, so that this one is asked for.
    const Qt::WindowStates state = windowState();
    if (state.testFlag(Qt::WindowFullScreen) == fullScreen)
        setWindowState(state ^ Qt::WindowFullScreen);
    setWindowState(fullScreen ? windowState() | Qt::WindowFullScreen : windowState() & ~Qt::WindowFullScreen);
}

void Screen::awaitMode(ModeStep step)
{
    m_modeStep = step;
    m_modeLooks = 0;
    m_modeWatch.start(ModeLookMs, this);
    checkMode();
}

void Screen::checkMode()
{
    if (!isChangingMode())
        return;
    // The toolkit tells the widget its window's geometry only when that
    // differs from the one it told last: a place the game asked for that the
    // manager overrode with the one the window had leaves the widget
    // believing the place asked for, and drawing for it.
    const QWindow *window = windowHandle();
    if (window && !closeTo(window->geometry(), geometry(), devicePixelRatioF())) {
        setGeometry(window->geometry()); // no request: the window has it already
        // Looked at again from the resize event, or the next look; the look
        // counts, so that the change ends in time whatever the toolkit does.
        if (!isChangingMode() || ++m_modeLooks < ModeLooks)
            return;
    }
    const bool managed = nativewindow::hasWindowManager();
    const QRect display = screen() ? screen()->geometry() : QRect();
    const QRect now = geometry();
    // The toolkit's size for the window is looked at against the X server's:
    // a size it still believes but the window no longer has answers nothing.
    const bool current = nativewindow::sizeIsCurrent(this);
    bool answered = false;
    switch (m_modeStep) {
    case ModeStep::None:
        return;
    case ModeStep::Entering:
        answered = current && now == display && (!managed || nativewindow::managerShowsFullScreen(this));
        break;
    case ModeStep::Leaving:
        answered = current && (managed ? !nativewindow::managerShowsFullScreen(this) : now != display);
        // A manager that started while the window covered the screen gives
        // back the screen as its windowed place: the window's own is asked
        // for then, even the one it was only given.
        if (answered && now != m_windowed && (m_windowedKnown || now == display)) {
            // The manager's place for the window is not quite its own. The
            // step is taken first: a new size comes back as a resize event
            // inside setGeometry, which may find the place already taken
            // and end the change there.
            m_modeStep = ModeStep::Placing;
            m_modeLooks = 0;
            setGeometry(m_windowed);
            return;
        }
        break;
    case ModeStep::Placing:
        answered = current && now == m_windowed;
        break;
    }
    if (!answered && ++m_modeLooks < ModeLooks) {
        // In a storm of changes the toolkit can lose the manager's answer
        // and keep a size the window no longer has (which answers nothing,
        // above); the manager can put the window back elsewhere after taking
        // its own place.
        if (managed && m_modeLooks % RefreshLooks == 0) {
            if (m_modeStep == ModeStep::Placing && now != m_windowed)
                setGeometry(m_windowed);
            nativewindow::refreshGeometry(this);
        }
        return;
    }
    if (answered) {
        m_unanswered = 0;
        m_windowedSettled = !m_fullScreen;
    } else if (++m_unanswered == 1 && (m_modeStep == ModeStep::Entering || m_modeStep == ModeStep::Leaving)) {
        // Not answered in time (a manager slow on a loaded machine, or one
        // that does not do full screen): the window is in the mode it shows,
        // and is asked once more if that is not the game's.
        m_fullScreen = managed ? nativewindow::managerShowsFullScreen(this) : now == display;
        setMapping(m_fullScreen ? fitMapping(m_clientSize, size()) : windowedMapping());
        if (managed)
            nativewindow::refreshGeometry(this); // drawn for the size it really has
    }
    m_modeStep = ModeStep::None;
    m_modeWatch.stop();
    trace::note(answered ? (m_fullScreen ? "answered-full" : "answered-windowed")
                         : (m_fullScreen ? "unanswered-full" : "unanswered-windowed"),
                objectName().toUtf8().constData());
    m_runtime.followMode(); // the presses meanwhile, folded into one change
}

void Screen::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_modeWatch.timerId())
        checkMode();
    else
        QWidget::timerEvent(event);
}

void Screen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Where it was shown is kept before its window manager lets it go.
    if (!event->spontaneous() && m_windowedSettled && !isChangingMode()) {
        m_windowed = geometry();
        m_windowedKnown = true;
    }
    // Out of sight the manager answers nothing; the window is told its
    // state again as it is shown.
    if (!event->spontaneous() && isChangingMode()) {
        m_modeStep = ModeStep::None;
        m_modeWatch.stop();
        m_runtime.followMode();
    }
}

void Screen::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F11)
        m_fullScreenKeyReleased = event->timestamp();
    QWidget::keyReleaseEvent(event);
}

bool Screen::fullScreenKey(QKeyEvent *event)
{
    if (event->key() != Qt::Key_F11)
        return false;
    // A held key turns full screen on or off once. The platform marks most
    // repeats; one it misses comes as a release and a press at the same
    // instant, which no hand can do. (A key sent with no time, 0, is a key.)
    const bool repeat = event->isAutoRepeat()
                        || (event->timestamp() != 0 && event->timestamp() == m_fullScreenKeyReleased);
    if (!repeat)
        m_runtime.setFullScreen(!m_runtime.isFullScreen());
    return true;
}

void Screen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The scale follows the size the window really has: in full screen the
    // client area fits it whole; a window of its own draws at its windowed
    // scale at any size, as its frame is resized.
    setMapping(m_fullScreen ? fitMapping(m_clientSize, size()) : windowedMapping());
    checkMode();
}

TwipsMapping Screen::windowedMapping() const
{
    return {m_runtime.windowedScale(), {}};
}

QRect Screen::stage() const
{
    return twipsRect(0, 0, m_twipsClientWidth, m_twipsClientHeight, m_mapping);
}

void Screen::setMapping(const TwipsMapping &mapping)
{
    if (mapping == m_mapping)
        return;
    m_mapping = mapping;
    for (const Placed &p : m_built.placed)
        place(p);
    update();
}

void Screen::place(const Placed &placed)
{
    QWidget *w = placed.widget;
    // Each control re-places itself from its own twips (a handler may have
    // moved a label) and draws at the new scale.
    placed.control->setMapping(m_mapping);
    // What lies partly outside the client area (the menu's photograph, the
    // frame's top line) is cut at its edge, as the window's own edge cuts it,
    // so that the margins stay plain.
    const QRect stage = this->stage();
    if (m_mapping.isIdentity() || stage.contains(w->geometry()))
        w->clearMask();
    else
        w->setMask(QRegion(stage.translated(-w->pos())));
}
