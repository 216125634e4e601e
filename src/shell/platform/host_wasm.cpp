// The game in a browser page: it takes the page's whole window as full screen
// takes a screen, tells the page of its first frame and of its end, and
// answers the page's questions about what is on the screen (Qt for
// WebAssembly has no accessibility bridge of its own, and the tests read the
// game as the desktop's tests read its accessibility tree).
#include "host.h"

#include "formruntime.h"
#include "trace.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QWidget>

#include <emscripten.h>
#include <emscripten/bind.h>

#include <string>

namespace {

// After the next animation frame, in which Qt puts the window's pixels on the
// canvas: the event then means that the frame is in sight.
EM_JS(void, hurufPageEvent, (const char *type), {
    const name = UTF8ToString(type);
    requestAnimationFrame(function() { window.dispatchEvent(new Event(name)); });
});

// F11 in a page asks for the browser's full screen (a key press is the
// gesture a browser wants for it); a refusal changes nothing.
EM_JS(void, hurufToggleBrowserFullScreen, (), {
    const page = document;
    const settled = function(result) {
        if (result && result.catch)
            result.catch(function() {});
    };
    if (page.fullscreenElement || page.webkitFullscreenElement) {
        const leave = page.exitFullscreen || page.webkitExitFullscreen;
        if (leave)
            settled(leave.call(page));
        return;
    }
    const root = page.documentElement;
    const enter = root.requestFullscreen || root.webkitRequestFullscreen;
    if (enter)
        settled(enter.call(root));
});

// Copies the files kept in the browser's storage (mounted by the page before
// the game starts) from memory into IndexedDB. One copy at a time; a write
// during a copy asks for one more after it.
EM_JS(void, hurufKeepStorage, (), {
    const keep = Module.hurufKeep || (Module.hurufKeep = { busy: false, again: false });
    if (keep.busy) {
        keep.again = true;
        return;
    }
    keep.busy = true;
    FS.syncfs(false, function(error) {
        keep.busy = false;
        if (error)
            console.warn("huruf: the browser's storage did not take the record: " + error);
        if (keep.again) {
            keep.again = false;
            _hurufKeepStorageAgain();
        }
    });
});

class PageWatch : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            if (!m_shown && watched->isWidgetType()) {
                m_shown = true;
                hurufPageEvent("huruf:shown");
            }
            break;
        case QEvent::KeyPress: {
            // The game is always full screen in its page; F11 is the
            // browser's.
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() != Qt::Key_F11)
                break;
            // Seen first on its way to the window, and taken there.
            if (!key->isAutoRepeat())
                hurufToggleBrowserFullScreen();
            return true;
        }
        default:
            break;
        }
        return false;
    }

private:
    bool m_shown = false;
};

QJsonObject describe(QAccessibleInterface *node)
{
    static const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    QJsonObject out;
    const char *role = roles.valueToKey(node->role());
    out[QStringLiteral("role")] = role ? QString::fromLatin1(role) : QString::number(node->role());
    out[QStringLiteral("name")] = node->text(QAccessible::Name);
    out[QStringLiteral("description")] = node->text(QAccessible::Description);
    if (QAccessibleTextInterface *text = node->textInterface())
        out[QStringLiteral("text")] = text->text(0, text->characterCount());
    else
        out[QStringLiteral("text")] = node->text(QAccessible::Value);
    out[QStringLiteral("showing")] = !node->state().invisible;
    const QRect r = node->rect();
    out[QStringLiteral("rect")] = QJsonArray{r.x(), r.y(), r.width(), r.height()};
    QJsonArray children;
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface *child = node->child(i))
            children.append(describe(child));
    out[QStringLiteral("children")] = children;
    return out;
}

// The game's shown windows as its accessibility tree has them, as JSON: a
// window's role, name (its title), rectangle on the canvas and controls, and
// which of them is the active one.
std::string shownWindows()
{
    QJsonArray windows;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible())
            if (QAccessibleInterface *node = QAccessible::queryAccessibleInterface(top)) {
                QJsonObject window = describe(node);
                window[QStringLiteral("active")] = top == QApplication::activeWindow();
                windows.append(window);
            }
    return QJsonDocument(windows).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void hurufKeepStorageAgain()
{
    hurufKeepStorage();
}

EMSCRIPTEN_BINDINGS(huruf_host)
{
    emscripten::function("hurufShownWindows", &shownWindows);
}

namespace host {

void adopt(FormRuntime &runtime)
{
    runtime.setFullScreen(true);
    // Full screen from the first frame on, and the page's size is known only
    // as it changes: nothing to draw ahead for.
    runtime.setDrawAhead(false);
    QCoreApplication::instance()->installEventFilter(new PageWatch(&runtime));
    QObject::connect(&runtime, &FormRuntime::screenUnloaded, &runtime,
                     [](const QString &name) { trace::note("unloaded", name.toUtf8().constData()); });
    QObject::connect(&runtime, &FormRuntime::programEnded, &runtime, [] {
        trace::note("ended", "huruf");
        hurufPageEvent("huruf:ended");
    });
}

void keepStorage()
{
    hurufKeepStorage();
}

QSettings::Format settingsFormat()
{
    // Qt's own for a page: its local storage, read and written at once.
    return QSettings::NativeFormat;
}

} // namespace host
