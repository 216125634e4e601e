// Full screen: the game's windows cover their screens and draw their whole
// client area scaled to fit, centred, every control re-placed from its twips;
// each window follows the game's one mode, a change at a time.
#include "formruntime.h"
#include "screen.h"

#include "nativewindow.h"
#include "trace.h"
#include "twipscontrol.h"

#include <QHideEvent>
#include <QList>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTimerEvent>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace {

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

} // namespace

void FormRuntime::setFullScreen(bool on)
{
    m_fullScreen = on;
    trace::note("mode", on ? "full" : "windowed");
    followMode();
}

void FormRuntime::followMode()
{
    // While a window's change is on its way, the others wait with it: the
    // mode as it is once all are answered is what they all follow next.
    QList<Screen *> shown;
    for (Screen *s : std::as_const(m_loaded)) {
        if (s->isChangingMode())
            return;
        if (s->isVisible())
            shown.append(s);
    }
    // The active window last: a window manager gives the focus to a window
    // it makes full screen, and the child's window keeps it. A hidden
    // screen takes the mode when it is shown again.
    std::stable_partition(shown.begin(), shown.end(), [](const Screen *s) { return !s->isActiveWindow(); });
    for (Screen *s : std::as_const(shown))
        s->followMode();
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
    for (const Placed &p : m_placed)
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
