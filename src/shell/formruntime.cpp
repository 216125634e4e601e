// The screens of the program: loaded on first use, shown or hidden, unloaded
// only on the way out; one instance of each, reachable from every handler.
#include "formruntime.h"

#include "button.h"
#include "screen.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

FormRuntime::FormRuntime() = default;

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

Screen *FormRuntime::screen(const QString &name) const
{
    for (Screen *s : m_loaded)
        if (s->name() == name)
            return s;
    return nullptr;
}

namespace {

// Shows the window in front of the others and makes it the active one.
void bringForward(Screen *s)
{
    s->setFullScreen(s->runtime().isFullScreen());
    if (s->isMinimized())
        s->setWindowState(s->windowState() & ~Qt::WindowMinimized);
    s->show();
    // Headless platforms have no stacking of windows to change.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    s->raise();
    s->activateWindow();
}

} // namespace

Screen *FormRuntime::ShowScreen(const QString &name)
{
    if (Screen *s = screen(name)) {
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
    if (const QScreen *display = QGuiApplication::primaryScreen()) {
        const QRect area = display->availableGeometry();
        s->move(area.center() - s->rect().center());
    }
    bringForward(s);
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
