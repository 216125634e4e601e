// The screens of the program: loaded on first use, shown or hidden, unloaded
// only on the way out; one instance of each, reachable from every handler.
#include "formruntime.h"

#include "button.h"
#include "nativewindow.h"
#include "screen.h"
#include "trace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>

FormRuntime::FormRuntime()
{
    // A window that another program destroyed, with no other window of the
    // game left in sight: nobody could get back in. It goes as its frame's
    // close would take it (the menu's ends the game, a drill's goes back).
    nativewindow::whenDestroyedElsewhere([self = QPointer<FormRuntime>(this)](QWidget *window) {
        auto *screen = qobject_cast<Screen *>(window);
        if (!self || self->m_ended || !screen || !self->m_loaded.contains(screen))
            return;
        const QList<Screen *> &loaded = self->m_loaded;
        if (std::none_of(loaded.begin(), loaded.end(), [screen](Screen *s) { return s != screen && s->isVisible(); }))
            screen->close();
    });
}

FormRuntime::~FormRuntime()
{
    // Last loaded first, as on the way out.
    while (!m_owned.empty())
        m_owned.pop_back();
    m_unloaded.clear();
}

void FormRuntime::registerScreen(const QString &name, Factory factory)
{
    m_factories[name] = std::move(factory);
}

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

Screen *FormRuntime::screen(const QString &name) const
{
    for (Screen *s : m_loaded)
        if (s->name() == name)
            return s;
    return nullptr;
}

QPoint placeFrame(const QRect &area, const QSize &frame)
{
    const auto along = [](int start, int room, int size) { return size <= room ? start + (room - size) / 2 : start; };
    return {along(area.x(), area.width(), frame.width()), along(area.y(), area.height(), frame.height())};
}

namespace {

// Shows the window in front of the others and makes it the active one.
void bringForward(Screen *s)
{
    // A window that another program destroyed is made again; the screen and
    // all its state were never touched.
    if (nativewindow::takeDestroyedElsewhere(s)) {
        s->hide();
        s->windowHandle()->destroy();
    }
    // A window in sight follows the mode with the others (FormRuntime::followMode).
    if (!s->isVisible())
        s->followMode();
    if (s->isMinimized())
        s->setWindowState(s->windowState() & ~Qt::WindowMinimized);
    // A window that comes into sight comes in front of the others; one in
    // sight already may be covered.
    const bool inSight = s->isVisible();
    // The legacy title goes on each native window once, as it is made: the
    // first show, or the show after another program destroyed it.
    const bool made = s->windowHandle() && s->windowHandle()->handle();
    s->show();
    if (!made)
        nativewindow::setLegacyTitle(s);
    if (inSight)
        s->raise();
    s->activateWindow();
}

// Puts the window's frame, of that size, where placeFrame says on the
// primary display. A top-level widget's position is its frame's.
void place(Screen *s, const QSize &frame)
{
    if (const QScreen *display = QGuiApplication::primaryScreen())
        s->move(placeFrame(display->availableGeometry(), frame));
}

bool onSomeDisplay(const QRect &frame)
{
    const QList<QScreen *> displays = QGuiApplication::screens();
    return std::any_of(displays.begin(), displays.end(),
                       [&](const QScreen *d) { return d->availableGeometry().intersects(frame); });
}

// Runs its callback once the window manager's frame around the window is
// known. That is after the window is first exposed out of full screen, and
// a moment later still when it leaves a full screen it was started in (the
// manager draws the frame then): it is looked for a few times, and given up
// on a display with no window manager, where there is none.
class FrameWatch : public QObject
{
public:
    FrameWatch(Screen *screen, std::function<void()> then)
        : QObject(screen), m_screen(screen), m_then(std::move(then))
    {
        screen->windowHandle()->installEventFilter(this);
        m_look.setInterval(50);
        connect(&m_look, &QTimer::timeout, this, &FrameWatch::look);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()
            && !m_screen->isFullScreen()) {
            watched->removeEventFilter(this);
            look();
        }
        return false;
    }

private:
    void look()
    {
        if (m_screen->frameGeometry() == m_screen->geometry() && ++m_looks < 20) {
            m_look.start();
            return;
        }
        m_look.stop();
        deleteLater();
        m_then();
    }

    Screen *m_screen;
    std::function<void()> m_then;
    QTimer m_look;
    int m_looks = 0;
};

} // namespace

Screen *FormRuntime::ShowScreen(const QString &name)
{
    if (Screen *s = screen(name)) {
        // A window moved wholly off the displays comes back onto one.
        if (!onSomeDisplay(s->frameGeometry()))
            place(s, s->frameGeometry().size());
        bringForward(s);
        return s;
    }
    auto it = m_factories.find(name);
    if (it == m_factories.end())
        return nullptr;
    std::unique_ptr<Screen> made = it->second(*this);
    Screen *s = made.get();
    m_owned.push_back(std::move(made));
    m_loaded.append(s);
    // Centred with its frame. The frame of the first window is not known
    // until the window manager has drawn it; later windows get the same.
    const QSize guess = s->size().grownBy(m_frameMargins);
    place(s, guess);
    bringForward(s);
    new FrameWatch(s, [this, s, guess] {
        if (s->isFullScreen())
            return; // full screen again meanwhile: the frame is gone
        const QRect frame = s->frameGeometry();
        const QRect client = s->geometry();
        m_frameMargins = QMargins(client.left() - frame.left(), client.top() - frame.top(),
                                  frame.right() - client.right(), frame.bottom() - client.bottom());
        if (frame.size() != guess)
            place(s, frame.size());
    });
    s->SetFocus(s->firstInTabOrder());
    return s;
}

void FormRuntime::HideScreen(Screen *screen)
{
    screen->hide();
}

void FormRuntime::UnloadScreen(Screen *screen)
{
    if (!m_loaded.removeOne(screen))
        return;
    screen->unload();
    // The screen may be running the handler that unloads it: keep the object
    // until control is back in the event loop.
    for (auto it = m_owned.begin(); it != m_owned.end(); ++it)
        if (it->get() == screen) {
            m_unloaded.push_back(std::move(*it));
            m_owned.erase(it);
            break;
        }
    QMetaObject::invokeMethod(this, &FormRuntime::disposeUnloaded, Qt::QueuedConnection);
    emit screenUnloaded(screen->name());
}

void FormRuntime::disposeUnloaded()
{
    m_unloaded.clear();
}

void FormRuntime::EndProgram()
{
    m_ended = true;
    emit programEnded();
    // exit() leaves the event loop directly; quit() would first ask every
    // window to close, and a drill screen answers a close with "back".
    QCoreApplication::exit(0);
}

void ExitAll(FormRuntime &runtime, qint16 &exitIndex)
{
    exitIndex = static_cast<qint16>(runtime.LoadedScreens().size() - 1);
    while (exitIndex >= 0) {
        runtime.UnloadScreen(runtime.LoadedScreens().at(exitIndex));
        exitIndex = static_cast<qint16>(exitIndex - 1);
    }
    runtime.EndProgram();
}
