// The game's windows below Qt, on the X window system: their legacy title,
// and a window destroyed by another program.
#include "nativewindow.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QSet>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// Null without an application object or on a platform other than X11; the callers then do nothing.
xcb_connection_t *xConnection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Notes every native window of the game that the X server reports destroyed.
class DestroyWatch : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks an event sent by another client; without it 0x91 and 0x11 both count
        // as a destroy notice.
        if ((event->response_type & ~0x80) == XCB_DESTROY_NOTIFY)
            m_destroyed.insert(reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window);
        // False passes the event on, so Qt still handles it.
        return false;
    }
    // True only if the id was noted, and removes it, so asking again gives false until another
    // notice comes.
    bool take(xcb_window_t window) { return m_destroyed.remove(window); }

private:
    QSet<xcb_window_t> m_destroyed;
};

DestroyWatch *destroyWatch()
{
    static DestroyWatch *watch = [] {
        auto *w = new DestroyWatch; // lives as long as the program
        QCoreApplication::instance()->installNativeEventFilter(w);
        return w;
    }();
    return watch;
}

} // namespace

namespace nativewindow {

void setLegacyTitle(QWidget *window)
{
    xcb_connection_t *c = xConnection();
    // Unlike winId(), internalWinId() makes no native window; it is zero until there is one.
    if (!c || !window->internalWinId())
        return;
    // Asked once, as it costs a round trip and an atom keeps its number while the server runs.
    static const xcb_atom_t utf8 = [c] {
        constexpr char name[] = "UTF8_STRING";
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_STRING);
        std::free(reply);
        return atom;
    }();
    const QByteArray title = window->windowTitle().toUtf8();
    // With 8-bit units the length counts bytes, not letters: five Arabic letters of two bytes each
    // make 10.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->internalWinId()), XCB_ATOM_WM_NAME, utf8, 8,
                        uint32_t(title.size()), title.constData());
    xcb_flush(c);
}

bool takeDestroyedElsewhere(QWidget *window)
{
    if (!xConnection())
        return false;
    // Fetched before the window is checked, so that even a call for a window without a native one
    // starts the watch.
    DestroyWatch *watch = destroyWatch();
    return window->internalWinId() && watch->take(xcb_window_t(window->internalWinId()));
}

} // namespace nativewindow
