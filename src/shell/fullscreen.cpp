// Full screen: the game's windows cover their screens and draw their whole
// client area scaled to fit, centred, every control re-placed from its twips.
#include "formruntime.h"
#include "screen.h"

#include "nativewindow.h"
#include "twipscontrol.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>

void FormRuntime::setFullScreen(bool on)
{
    m_fullScreen = on;
    // A hidden screen takes the mode when it is shown again.
    for (Screen *s : std::as_const(m_loaded))
        if (s->isVisible())
            s->setFullScreen(on);
}

void Screen::setFullScreen(bool on)
{
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    if (on) {
        m_windowed = geometry();
        // A window manager covers the screen with the window, and keeps the
        // place it leaves to give back (a window started full screen gets
        // its own, not the screen's). With none, the window takes the screen
        // it is on by itself. The state comes second: a new geometry clears it.
        if (const QScreen *display = screen(); display && !nativewindow::hasWindowManager())
            setGeometry(display->geometry());
        setWindowState(windowState() | Qt::WindowFullScreen);
    } else {
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        setGeometry(m_windowed);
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
    // client area fits it whole; a window of its own draws at scale 1 at any
    // size, as its frame is resized.
    setMapping(m_fullScreen ? fitMapping(m_clientSize, size()) : TwipsMapping{});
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
