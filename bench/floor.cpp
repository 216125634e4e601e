// The floor: what Qt Widgets alone cost for the game's windows. Plain
// QPushButton, QLineEdit, QLabel and QFrame widgets at the places, in the
// fonts and with the pictures of the menu and the two drills, and a timer
// that moves the falling label; no game behind them. The menu's two drill
// buttons build and show a drill window on first click, the speed buttons
// set the timer, the start button starts and stops it; F11 puts every window
// full screen and back, with nothing scaled. It writes the same trace lines
// as the game (HURUF_TRACE).
#include "fonts.h"
#include "frmg15.h"
#include "frmgameaaaa.h"
#include "frmgameb.h"
#include "layout.h"
#include "trace.h"
#include "twips.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace {

QPixmap picture(const char *path)
{
    // Each picture decoded once; the stars of a window share one.
    static QHash<QString, QPixmap> decoded;
    const QString key = QString::fromLatin1(path);
    auto it = decoded.find(key);
    if (it == decoded.end())
        it = decoded.insert(key, QPixmap(key));
    return *it;
}

QFont fontFor(const Typeface &face)
{
    QFont font;
    if (!face.family)
        return font;
    // The installed fonts the game draws these families with.
    if (std::strcmp(face.family, "Times New Roman") == 0)
        font.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("Amiri")});
    else
        font.setFamilies({QStringLiteral("Amiri"), QStringLiteral("Noto Naskh Arabic")});
    font.setPixelSize(static_cast<int>(std::lround(face.points * 96.0 / 72.0)));
    font.setBold(face.bold);
    return font;
}

QString key(const ControlRow &r)
{
    QString k = QString::fromLatin1(r.name);
    if (r.index != NotArray)
        k += u'(' + QString::number(r.index) + u')';
    return k;
}

// A window holding one plain widget per layout row.
class Window : public QWidget
{
public:
    Window(const WindowRow &form, std::span<const ControlRow> layout)
    {
        setObjectName(QString::fromLatin1(form.name));
        setWindowTitle(QString::fromUtf8(form.title));
        setWindowIcon(QIcon(QString::fromLatin1(form.icon)));
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor::fromRgb(QRgb(form.back)));
        if (form.backgroundPicture)
            pal.setBrush(QPalette::Window, picture(form.backgroundPicture));
        setPalette(pal);
        setAutoFillBackground(true);
        resize(twipsToPixels(form.twipsClientWidth), twipsToPixels(form.twipsClientHeight));
        QList<QWidget *> drawn, windowed;
        for (const ControlRow &r : layout) {
            QWidget *w = nullptr;
            switch (r.kind) {
            case ControlKind::Button:
                w = new QPushButton(QString::fromUtf8(r.caption), this);
                break;
            case ControlKind::Label: {
                auto *l = new QLabel(QString::fromUtf8(r.caption), this);
                l->setAlignment(Qt::AlignCenter);
                w = l;
                break;
            }
            case ControlKind::TextField:
                w = new QLineEdit(QString::fromUtf8(r.caption), this);
                break;
            case ControlKind::Picture: {
                auto *l = new QLabel(this);
                l->setPixmap(picture(r.picture));
                l->setScaledContents(r.flags & flag::Stretch);
                w = l;
                break;
            }
            case ControlKind::Frame: {
                auto *f = new QFrame(this);
                f->setFrameShape(QFrame::Box);
                w = f;
                break;
            }
            case ControlKind::Timer: {
                auto *t = new QTimer(this);
                t->setTimerType(Qt::PreciseTimer);
                t->setInterval(r.interval);
                t->setObjectName(key(r));
                m_objects.insert(key(r), t);
                continue;
            }
            }
            w->setObjectName(key(r));
            if (r.font.family)
                w->setFont(fontFor(r.font));
            w->setGeometry(twipsRect(r.twipsLeft, r.twipsTop, r.twipsWidth, r.twipsHeight));
            w->setEnabled(!(r.flags & flag::Disabled));
            w->setVisible(!(r.flags & flag::Hidden));
            m_objects.insert(key(r), w);
            (r.kind == ControlKind::Button || r.kind == ControlKind::TextField ? windowed : drawn)
                .append(w);
        }
        // Stacked as the layouts mean it: an earlier picture or label in front
        // of a later one, buttons and fields in front of them all.
        for (auto it = drawn.crbegin(); it != drawn.crend(); ++it)
            (*it)->raise();
        for (QWidget *w : std::as_const(windowed))
            w->raise();
    }

    template<class T>
    T *get(const char *name) const
    {
        return qobject_cast<T *>(m_objects.value(QString::fromLatin1(name)));
    }

    // Full screen the way the game takes it with no window manager: the
    // screen's geometry and the state; the window's own geometry back after.
    void setFullScreen(bool on)
    {
        if (on == isFullScreen())
            return;
        if (on) {
            m_windowed = geometry();
            setGeometry(screen()->geometry());
            setWindowState(windowState() | Qt::WindowFullScreen);
        } else {
            setWindowState(windowState() & ~Qt::WindowFullScreen);
            setGeometry(m_windowed);
        }
    }

    std::function<void()> onFullScreenKey;

    void showCentred()
    {
        if (const QScreen *display = QGuiApplication::primaryScreen())
            move(display->availableGeometry().center() - rect().center());
        show();
        raise();
        activateWindow();
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_F11 && !event->isAutoRepeat() && onFullScreenKey)
            onFullScreenKey();
        else
            QWidget::keyPressEvent(event);
    }

private:
    QHash<QString, QObject *> m_objects;
    QRect m_windowed;
};

// A drill window's one moving thing: the timer steps the falling label down
// half its height and sends it back to the top at the bottom line.
void wireDrill(Window *w, const char *targetName, const char *startName,
               std::initializer_list<std::pair<const char *, int>> speeds)
{
    auto *timer = w->get<QTimer>("Timer1");
    auto *target = w->get<QLabel>(targetName);
    auto *counter = w->get<QLineEdit>("Text1");
    const QRect home = target->geometry();
    constexpr double BottomLine = 4500, PixelsPerTwip = 1.0 / 15.0;
    auto top = std::make_shared<double>(home.top() / PixelsPerTwip);
    QObject::connect(timer, &QTimer::timeout, w, [=] {
        trace::tick(timer);
        counter->setText(QString::number(counter->text().toInt() + 1));
        *top = *top < BottomLine ? *top + home.height() / PixelsPerTwip / 2 : 0;
        target->move(home.left(), twipsToPixels(*top));
    });
    QObject::connect(w->get<QPushButton>(startName), &QPushButton::clicked, w,
                     [timer] { timer->isActive() ? timer->stop() : timer->start(); });
    for (const auto &[name, interval] : speeds)
        QObject::connect(w->get<QPushButton>(name), &QPushButton::clicked, w,
                         [timer, interval = interval] { timer->setInterval(interval); });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    trace::install();
    fonts::install(); // the same letters as the game, also where Amiri is not installed

    Window menu(frmgameAAAA::windowRow(), frmgameAAAA::layout());
    std::unique_ptr<Window> letters, vowels;
    bool fullScreen = false;
    const auto toggle = [&] {
        fullScreen = !fullScreen;
        for (Window *w : {&menu, letters.get(), vowels.get()})
            if (w && w->isVisible())
                w->setFullScreen(fullScreen);
    };
    menu.onFullScreenKey = toggle;
    QObject::connect(menu.get<QPushButton>("Command2"), &QPushButton::clicked, &menu, [&] {
        if (!letters) {
            letters = std::make_unique<Window>(frmgameB::windowRow(), frmgameB::layout());
            wireDrill(letters.get(), "Label3", "Command5",
                      {{"Command6", 200}, {"Command7", 1000}, {"Command8", 600}});
            letters->onFullScreenKey = toggle;
        }
        letters->showCentred();
        letters->setFullScreen(fullScreen);
    });
    QObject::connect(menu.get<QPushButton>("Command1"), &QPushButton::clicked, &menu, [&] {
        if (!vowels) {
            vowels = std::make_unique<Window>(frmg15::windowRow(), frmg15::layout());
            wireDrill(vowels.get(), "Label2", "Command5",
                      {{"Command6", 1000}, {"Command7", 500}, {"Command8", 250}});
            vowels->onFullScreenKey = toggle;
        }
        vowels->showCentred();
        vowels->setFullScreen(fullScreen);
    });
    QObject::connect(menu.get<QPushButton>("Command3"), &QPushButton::clicked, &app,
                     &QApplication::quit);
    menu.showCentred();
    return QApplication::exec();
}
