// An opt-in trace of what the benchmark measures: when each window shows its
// first complete frame, how many pixels each event-loop pass repaints (and
// the window's size then), when each timer ticks and each clip a drill asks
// the voice for; and each mouse press and key press a window receives, so
// that the real-window tests can tell a click that never reached the game,
// and when the game has taken every key they sent. Each line
// starts with the monotonic clock's nanoseconds (CLOCK_MONOTONIC on Linux).
// Where the lines go and the clock are the platform's (trace_unix.cpp,
// trace_win.cpp, trace_wasm.cpp).
#include "trace.h"
#include "trace_p.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace trace {

namespace detail {
bool g_on = false;
}

namespace {

void writeLine(const char *format, auto... args)
{
    char line[256];
    const int head = std::snprintf(line, sizeof line, "%lld ", platform::nowNs());
    const int body = std::snprintf(line + head, sizeof line - head, format, args...);
    if (body > 0)
        platform::writeLine(line, std::strlen(line));
}

// Collects the repainted region of each window during one event-loop pass and
// writes one line per window when the loop is about to sleep: by then the
// pass has painted and flushed everything it was going to.
class PaintWatch : public QObject
{
public:
    bool eventFilter(QObject *obj, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && obj->isWidgetType()) {
            // Where the loop never sleeps, the pass ends when control goes
            // back to the page, which is when a zero timer runs.
            if (m_pass.isEmpty() && !platform::loopSleeps())
                QTimer::singleShot(0, this, [this] { passEnded(); });
            auto *w = static_cast<QWidget *>(obj);
            QWidget *top = w->window();
            // A dialog may be gone before the pass ends (or its address
            // taken by the next one): forgotten with it.
            if (!m_pass.contains(top) && !m_shown.contains(top)) {
                connect(top, &QObject::destroyed, this, [this, top] {
                    m_pass.remove(top);
                    m_shown.remove(top);
                });
            }
            const QPoint offset = w->mapTo(top, QPoint(0, 0));
            m_pass[top] += static_cast<QPaintEvent *>(event)->region().translated(offset);
        } else if (event->type() == QEvent::MouseButtonPress && obj->isWindowType()) {
            writeLine("press %s\n", obj->objectName().toUtf8().constData());
        } else if (event->type() == QEvent::KeyPress && obj->isWindowType()) {
            writeLine("key %s 0x%x\n", obj->objectName().toUtf8().constData(),
                      static_cast<QKeyEvent *>(event)->key());
        }
        return false;
    }

    void passEnded()
    {
        if (m_pass.isEmpty())
            return;
        for (auto it = m_pass.cbegin(); it != m_pass.cend(); ++it) {
            QWidget *top = it.key();
            long long area = 0;
            for (const QRect &r : it.value())
                area += static_cast<long long>(r.width()) * r.height();
            const QByteArray name = top->objectName().toUtf8();
            if (!m_shown.contains(top)) {
                // The first frame: also where the window is, for the clicks.
                m_shown.insert(top);
                const QPoint at = top->mapToGlobal(QPoint(0, 0));
                writeLine("first %s %lld 0x%llx %d %d %d %d\n", name.constData(), area,
                          static_cast<unsigned long long>(top->winId()), at.x(), at.y(),
                          top->width(), top->height());
            } else {
                // With the window's size, so that a frame that repainted all
                // of a window that changed size can be told from a part.
                writeLine("frame %s %lld %d %d\n", name.constData(), area, top->width(), top->height());
            }
        }
        m_pass.clear();
    }

private:
    QHash<QWidget *, QRegion> m_pass;
    QSet<QWidget *> m_shown;
};

} // namespace

namespace detail {

void tick(const QObject *timer)
{
    const QObject *owner = timer->parent();
    writeLine("tick %s %s\n", owner ? owner->objectName().toUtf8().constData() : "-",
              timer->objectName().toUtf8().constData());
}

void say(const QObject *window, const char *clip)
{
    writeLine("say %s %s\n", window->objectName().toUtf8().constData(), clip);
}

void note(const char *what, const char *name)
{
    writeLine("%s %s\n", what, name);
}

} // namespace detail

void install()
{
    const char *target = std::getenv("HURUF_TRACE");
    if (!target || !*target)
        return;
    if (!platform::open(target))
        return;
    detail::g_on = true;
    auto *watch = new PaintWatch;
    watch->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch);
    if (platform::loopSleeps())
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                         watch, [watch] { watch->passEnded(); });
}

} // namespace trace
