// The game's windows below Qt, on the X window system: their legacy title,
// a window destroyed by another program, whether a window manager runs,
// whether it shows a window full screen, and where the window really is.
#include "nativewindow.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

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
        if ((event->response_type & ~0x80) == XCB_DESTROY_NOTIFY) {
            const xcb_window_t window = reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window;
            m_destroyed.insert(window);
            tell(window);
        }
        return false;
    }
    bool take(xcb_window_t window) { return m_destroyed.remove(window); }
    void setCallback(std::function<void(QWidget *)> callback) { m_callback = std::move(callback); }

private:
    // Told after the event, not inside the toolkit's handling of it. A
    // window the game destroyed itself has no longer that native window
    // when the event comes, and is not told of.
    void tell(xcb_window_t window)
    {
        if (!m_callback)
            return;
        const QWidgetList windows = QApplication::topLevelWidgets();
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [window](QWidget *w) { return w->internalWinId() == window; });
        if (found == windows.end())
            return;
        QMetaObject::invokeMethod(
            *found,
            [callback = m_callback, w = QPointer<QWidget>(*found)] {
                if (w)
                    callback(w);
            },
            Qt::QueuedConnection);
    }

    QSet<xcb_window_t> m_destroyed;
    std::function<void(QWidget *)> m_callback;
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

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The window that a window's _NET_SUPPORTING_WM_CHECK names, or none.
xcb_window_t supportingWindow(xcb_connection_t *c, xcb_window_t window, xcb_atom_t check)
{
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t named = XCB_WINDOW_NONE;
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        named = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return named;
}

} // namespace

namespace nativewindow {

void setLegacyTitle(QWidget *window)
{
    xcb_connection_t *c = xConnection();
    if (!c || !window->internalWinId())
        return;
    static const xcb_atom_t utf8 = [c] {
        const xcb_atom_t a = atom(c, "UTF8_STRING");
        return a != XCB_ATOM_NONE ? a : xcb_atom_t(XCB_ATOM_STRING);
    }();
    const QByteArray title = window->windowTitle().toUtf8();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->internalWinId()), XCB_ATOM_WM_NAME, utf8, 8,
                        uint32_t(title.size()), title.constData());
    xcb_flush(c);
}

bool takeDestroyedElsewhere(QWidget *window)
{
    if (!xConnection())
        return false;
    DestroyWatch *watch = destroyWatch();
    return window->internalWinId() && watch->take(xcb_window_t(window->internalWinId()));
}

void whenDestroyedElsewhere(std::function<void(QWidget *)> callback)
{
    if (xConnection())
        destroyWatch()->setCallback(std::move(callback));
}

bool hasWindowManager()
{
    xcb_connection_t *c = xConnection();
    if (!c)
        return false;
    // Asked once in each pass of the event loop: a change of mode asks for
    // every window, and again as each is resized, each time two round trips
    // to the X server that delay the full-screen frame; a manager that starts
    // or ends meanwhile is seen in the next pass.
    static std::optional<bool> known;
    static const bool watching = [] {
        if (auto *loop = QAbstractEventDispatcher::instance())
            QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, [] { known.reset(); });
        return true;
    }();
    Q_UNUSED(watching);
    if (known)
        return *known;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    static const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    if (!screen || check == XCB_ATOM_NONE)
        return false;
    // A manager that ended leaves the root's note behind: its own window,
    // which names itself, is gone with it.
    const xcb_window_t named = supportingWindow(c, screen->root, check);
    known = named != XCB_WINDOW_NONE && supportingWindow(c, named, check) == named;
    return *known;
}

bool managerShowsFullScreen(QWidget *window)
{
    xcb_connection_t *c = xConnection();
    if (!c || !window->internalWinId())
        return false;
    static const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    static const xcb_atom_t fullScreen = atom(c, "_NET_WM_STATE_FULLSCREEN");
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window->internalWinId()), state, XCB_ATOM_ATOM, 0, 32), nullptr);
    bool on = false;
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int n = xcb_get_property_value_length(reply) / 4;
        on = std::find(atoms, atoms + n, fullScreen) != atoms + n;
    }
    std::free(reply);
    return on;
}

void refreshGeometry(QWidget *window)
{
    xcb_connection_t *c = xConnection();
    if (!c || !window->internalWinId())
        return;
    const xcb_window_t w = xcb_window_t(window->internalWinId());
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // Held still meanwhile: a move between the asking and the telling would
    // otherwise arrive before the note and be overwritten by it. Both
    // questions go out together, so the server is held for one round trip;
    // every way through lets it go again (a window gone answers no reply).
    xcb_grab_server(c);
    const xcb_get_geometry_cookie_t sizeAsked = xcb_get_geometry(c, w);
    const std::optional<xcb_translate_coordinates_cookie_t> placeAsked =
        screen ? std::optional(xcb_translate_coordinates(c, w, screen->root, 0, 0)) : std::nullopt;
    xcb_get_geometry_reply_t *size = xcb_get_geometry_reply(c, sizeAsked, nullptr);
    xcb_translate_coordinates_reply_t *place =
        placeAsked ? xcb_translate_coordinates_reply(c, *placeAsked, nullptr) : nullptr;
    if (size && place) {
        // What a window manager sends when it keeps a window where it is: a
        // synthetic ConfigureNotify, in the root's coordinates, which the
        // toolkit takes as it comes.
        xcb_configure_notify_event_t note = {};
        note.response_type = XCB_CONFIGURE_NOTIFY;
        note.event = w;
        note.window = w;
        note.above_sibling = XCB_WINDOW_NONE;
        note.x = place->dst_x;
        note.y = place->dst_y;
        note.width = size->width;
        note.height = size->height;
        note.border_width = size->border_width;
        xcb_send_event(c, 0, w, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&note));
    }
    xcb_ungrab_server(c);
    xcb_flush(c);
    std::free(size);
    std::free(place);
}

bool sizeIsCurrent(QWidget *window)
{
    xcb_connection_t *c = xConnection();
    if (!c || !window->internalWinId())
        return true;
    xcb_get_geometry_reply_t *size =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_window_t(window->internalWinId())), nullptr);
    if (!size)
        return true;
    // The X server counts device pixels, the toolkit its own.
    const qreal ratio = window->devicePixelRatioF();
    const qreal slack = ratio == 1 ? 0 : 1;
    const bool current = std::abs(size->width / ratio - window->width()) <= slack
                         && std::abs(size->height / ratio - window->height()) <= slack;
    std::free(size);
    return current;
}

int xScreenCount(const char *displayName)
{
    xcb_connection_t *c = xcb_connect(displayName, nullptr);
    const int screens = xcb_connection_has_error(c) ? 0 : xcb_setup_roots_length(xcb_get_setup(c));
    xcb_disconnect(c);
    return screens;
}

} // namespace nativewindow
