// Full screen: every control where the scaled layout puts it, clicks that
// reach it there, the fall in twips as in a window, captions whole at every
// scale, and the mode going with every screen and coming back exactly.
#include "gamefixture.h"

#include "frame.h"
#include "picture.h"
#include "twips.h"

#include <QKeyEvent>
#include <QTest>

#include <cmath>

namespace {

// The displays the test runs with (fullscreen-displays.json), by size.
QScreen *display(QSize size)
{
    for (QScreen *d : QGuiApplication::screens())
        if (d->size() == size)
            return d;
    qFatal("no display of %dx%d: run with the displays of fullscreen-displays.json",
           size.width(), size.height());
}

// A screen of the game, its window put on a display, then the game in full
// screen: the window covers the display it is on.
Screen *fullScreen(Game &game, const QString &name, QSize size)
{
    Screen *s = name == QLatin1String(frmgameAAAA::Name) ? game.menu() : game.open(name);
    QScreen *d = display(size);
    s->setScreen(d);
    s->move(d->geometry().topLeft() + QPoint(20, 20));
    game.runtime.setFullScreen(true);
    QCoreApplication::processEvents();
    return s;
}

std::span<const ControlRow> layoutOf(const QString &name)
{
    if (name == QLatin1String(frmgameB::Name))
        return frmgameB::layout();
    if (name == QLatin1String(frmg15::Name))
        return frmg15::layout();
    return frmgameAAAA::layout();
}

// Every drawn control with its box as the layout gives it, in twips.
struct Placed
{
    QWidget *widget;
    QRectF twips;
};

QList<Placed> placedControls(Screen *s)
{
    QList<Placed> out;
    for (const ControlRow &r : layoutOf(s->name()))
        if (r.kind != ControlKind::Timer)
            out.append({s->control<QWidget>(r.name, r.index),
                        QRectF(r.twipsLeft, r.twipsTop, r.twipsWidth, r.twipsHeight)});
    return out;
}

QString describe(const QRect &r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Which control a real press at a window point goes to. The press is eaten,
// so that no handler runs and every control can be tried on one screen.
class PressCatcher : public QObject
{
public:
    QObject *receiver = nullptr;
    bool eventFilter(QObject *obj, QEvent *event) override
    {
        if (obj->isWidgetType()
            && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
            if (event->type() == QEvent::MouseButtonPress)
                receiver = obj;
            return true;
        }
        return false;
    }
};

} // namespace

class TestFullScreen : public QObject
{
    Q_OBJECT
private slots:
    void eachControlIsItsWindowedBoxScaledAndCentred_data();
    void eachControlIsItsWindowedBoxScaledAndCentred();
    void aClickAtAScaledControlsCentreReachesIt_data();
    void aClickAtAScaledControlsCentreReachesIt();
    void aDrillPlayedByClicksAtTheScaledPlaces_data();
    void aDrillPlayedByClicksAtTheScaledPlaces();
    void theFallStepsInTwipsAsInAWindow_data();
    void theFallStepsInTwipsAsInAWindow();
    void formsDrawWholeAndCentredAtEveryScale_data();
    void formsDrawWholeAndCentredAtEveryScale();
    void theFramesDotsGrowWithTheScale_data();
    void theFramesDotsGrowWithTheScale();
    void theMarginsKeepTheBackColour_data();
    void theMarginsKeepTheBackColour();
    void picturesAreScaledSmoothly_data();
    void picturesAreScaledSmoothly();
    void aFrameDrawnAheadIsTheFrameDrawnThen_data();
    void aFrameDrawnAheadIsTheFrameDrawnThen();
    void theModeGoesWithEveryScreenAndComesBackExactly();
    void aHeldF11TurnsFullScreenOnOnce();
    void aSmallerScaleDrawsTheWholeGameSmaller();
};

void TestFullScreen::eachControlIsItsWindowedBoxScaledAndCentred_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("display");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("offset");
    // One control's box worked out by hand, to pin the rounding of edges.
    QTest::addColumn<QString>("pinned");
    QTest::addColumn<QRect>("pinnedBox");
    const QSize hd(1920, 1080);
    QTest::newRow("menu at 1920x1080") << "frmgameAAAA" << hd << 1080.0 / 447 << QPoint(44, 0)
                                       << "Command2" << QRect(807, 271, 322, 128);
    QTest::newRow("letters at 1920x1080") << "frmgameB" << hd << 1080.0 / 551 << QPoint(201, 0)
                                          << "Label3" << QRect(1063, 8, 183, 237);
    QTest::newRow("vowels at 1920x1080") << "frmg15" << hd << 1080.0 / 559 << QPoint(195, 0)
                                         << "Command1(1)" << QRect(1648, 935, 79, 70);
    QTest::newRow("letters on a 1024x600 netbook") << "frmgameB" << QSize(1024, 600) << 600.0 / 551
                                                   << QPoint(91, 0) << "Label3" << QRect(570, 4, 101, 132);
    QTest::newRow("menu on a 640x480 screen, smaller") << "frmgameAAAA" << QSize(640, 480) << 640.0 / 758
                                                       << QPoint(0, 51) << "Command2" << QRect(267, 146, 112, 44);
    QTest::newRow("vowels on a 640x480 screen, smaller") << "frmg15" << QSize(640, 480) << 640.0 / 792
                                                         << QPoint(0, 14) << "Command1(1)" << QRect(608, 405, 33, 29);
}

void TestFullScreen::eachControlIsItsWindowedBoxScaledAndCentred()
{
    QFETCH(QString, screen);
    QFETCH(QSize, display);
    QFETCH(double, scale);
    QFETCH(QPoint, offset);
    QFETCH(QString, pinned);
    QFETCH(QRect, pinnedBox);
    Game windowed;
    Screen *w = screen == "frmgameAAAA" ? windowed.menu() : windowed.open(screen);
    Game game;
    Screen *s = fullScreen(game, screen, display);
    QCOMPARE(s->geometry(), ::display(display)->geometry());
    QCOMPARE(s->mapping().scale, scale);
    QCOMPARE(s->mapping().offset, offset);

    const QList<Placed> scaled = placedControls(s), plain = placedControls(w);
    QCOMPARE(scaled.size(), plain.size());
    for (int i = 0; i < scaled.size(); ++i) {
        const QRect at1 = plain[i].widget->geometry(), got = scaled[i].widget->geometry();
        // Each edge is the windowed edge times s, moved by the offset, to
        // within the rounding of both.
        const double slack = 0.5 + 0.5 * scale;
        const auto edge = [&](int one, int o) { return one * scale + o; };
        const QString what = scaled[i].widget->objectName() + ": " + describe(got) + " from " + describe(at1);
        QVERIFY2(std::abs(got.left() - edge(at1.left(), offset.x())) <= slack, qPrintable(what));
        QVERIFY2(std::abs(got.top() - edge(at1.top(), offset.y())) <= slack, qPrintable(what));
        QVERIFY2(std::abs(got.left() + got.width() - edge(at1.left() + at1.width(), offset.x())) <= slack,
                 qPrintable(what));
        QVERIFY2(std::abs(got.top() + got.height() - edge(at1.top() + at1.height(), offset.y())) <= slack,
                 qPrintable(what));
    }
    // Edges converted, not sizes: controls that touch in twips touch on the
    // screen, as the vowel screen's column of letter buttons does.
    int touching = 0;
    for (const Placed &a : scaled)
        for (const Placed &b : scaled) {
            const QRect ga = a.widget->geometry(), gb = b.widget->geometry();
            if (a.twips.right() == b.twips.left()) {
                ++touching;
                QCOMPARE(ga.left() + ga.width(), gb.left());
            }
            if (a.twips.bottom() == b.twips.top()) {
                ++touching;
                QCOMPARE(ga.top() + ga.height(), gb.top());
            }
        }
    QVERIFY(screen == "frmgameAAAA" || touching > 0);
    QCOMPARE(s->findChild<QWidget *>(pinned)->geometry(), pinnedBox);
}

void TestFullScreen::aClickAtAScaledControlsCentreReachesIt_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("display");
    for (const char *name : {"frmgameAAAA", "frmgameB", "frmg15"}) {
        QTest::addRow("%s at 1920x1080", name) << QString::fromLatin1(name) << QSize(1920, 1080);
        QTest::addRow("%s at 640x480", name) << QString::fromLatin1(name) << QSize(640, 480);
    }
}

void TestFullScreen::aClickAtAScaledControlsCentreReachesIt()
{
    QFETCH(QString, screen);
    QFETCH(QSize, display);
    Game game;
    Screen *s = fullScreen(game, screen, display);
    const TwipsMapping m = s->mapping();
    PressCatcher catcher;
    qApp->installEventFilter(&catcher);
    int tried = 0;
    for (const Placed &p : placedControls(s)) {
        auto *label = qobject_cast<Label *>(p.widget);
        // What a child clicks: the buttons and the choices below the picture.
        if (!qobject_cast<Button *>(p.widget) && !(label && label->isEnabled() && label->twipsTop() > 6000))
            continue;
        const QPointF centre = p.twips.center() / TwipsPerPixel * m.scale + QPointF(m.offset);
        catcher.receiver = nullptr;
        QTest::mouseClick(s->windowHandle(), Qt::LeftButton, {}, centre.toPoint());
        QVERIFY2(catcher.receiver == p.widget,
                 qPrintable(p.widget->objectName() + " missed, got "
                            + (catcher.receiver ? catcher.receiver->objectName() : QString("nothing"))));
        ++tried;
    }
    qApp->removeEventFilter(&catcher);
    QVERIFY(tried >= 4);
}

void TestFullScreen::aDrillPlayedByClicksAtTheScaledPlaces_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QStringList>("loaded");
    QTest::newRow("letters, group 5") << "frmgameB" << "Command2(4)" << QStringList{"ط", "ظ", "و", "م"};
    QTest::newRow("vowels, seen") << "frmg15" << "Command1(12)"
                                  << QStringList{utf("س\u064E"), utf("س\u0650"), utf("س\u064F"), utf("س\u0652")};
}

void TestFullScreen::aDrillPlayedByClicksAtTheScaledPlaces()
{
    QFETCH(QString, screen);
    QFETCH(QString, selector);
    QFETCH(QStringList, loaded);
    Game game;
    auto *d = static_cast<DrillScreen *>(fullScreen(game, screen, QSize(1920, 1080)));
    auto click = [d](QWidget *control) {
        QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, control->geometry().center());
    };
    click(d->findChild<Button *>(selector));
    QStringList captions;
    for (int k = 0; k < ChoiceCount; ++k)
        captions << d->choice(k)->caption();
    QCOMPARE(captions, loaded);
    click(d->speedButton(0));
    click(d->startButton());
    QVERIFY(d->fallTimer()->isEnabled());
    QCOMPARE(d->startButton()->caption(), utf(captions::Stop));
    QVERIFY(Game::tickToNewTurn(d));
    const int right = captions.indexOf(d->target()->caption());
    QVERIFY(right >= 0);
    click(d->choice(right));
    QCOMPARE(d->rightCounter()->text(), QString("1"));
    QCOMPARE(d->starBoard().shownCount(), 1);
    QVERIFY(Game::tickToNewTurn(d));
    click(d->choice((captions.indexOf(d->target()->caption()) + 1) % ChoiceCount));
    QCOMPARE(d->rightCounter()->text(), QString("1"));
    QCOMPARE(d->triesCounter()->text(), QString("2"));
    QCOMPARE(d->starBoard().shownCount(), 0);
    // Back, by its button: the menu comes forward, still full screen.
    click(d->backButton());
    QVERIFY(d->isHidden());
    QVERIFY(game.menu()->isFullScreenMode());
}

void TestFullScreen::theFallStepsInTwipsAsInAWindow_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("display");
    QTest::newRow("letters at 1.96") << "frmgameB" << QSize(1920, 1080);
    QTest::newRow("vowels at 1.93") << "frmg15" << QSize(1920, 1080);
    QTest::newRow("letters at 0.83") << "frmgameB" << QSize(640, 480);
}

void TestFullScreen::theFallStepsInTwipsAsInAWindow()
{
    QFETCH(QString, screen);
    QFETCH(QSize, display);
    Game windowedGame, game;
    DrillScreen *w = windowedGame.open(screen);
    auto *d = static_cast<DrillScreen *>(fullScreen(game, screen, display));
    const double s = d->mapping().scale;
    const int dy = d->mapping().offset.y();
    for (DrillScreen *drill : {w, d}) {
        drill->startClick();
        QVERIFY(Game::tickToNewTurn(drill));
    }
    // The same tops in twips, tick by tick, through two whole turns; on the
    // screen each top is the twips top scaled, half the target's height a step.
    for (int tick = 0; tick < 16; ++tick) {
        QCOMPARE(d->target()->twipsTop(), w->target()->twipsTop());
        QCOMPARE(d->target()->y(), int(std::floor(d->target()->twipsTop() / TwipsPerPixel * s + 0.5)) + dy);
        QVERIFY(d->stage().contains(d->target()->geometry()));
        QCOMPARE(d->target()->caption(), w->target()->caption());
        const float before = d->target()->twipsTop();
        w->fallTimer()->tick();
        d->fallTimer()->tick();
        if (d->target()->twipsTop() > before) {
            QCOMPARE(d->target()->twipsTop() - before, d->target()->twipsHeight() / 2);
            const double pixelsPerStep = d->target()->twipsHeight() / 2 / TwipsPerPixel * s;
            QVERIFY(std::abs(d->target()->y() - (before / TwipsPerPixel * s + dy) - pixelsPerStep) <= 1);
        }
    }
}

void TestFullScreen::formsDrawWholeAndCentredAtEveryScale_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("display");
    QTest::addColumn<QString>("form");
    const QStringList letters{"أ", "ب", "ج", "خ", "ذ", "ش", "ض", "ظ", "غ", "ق", "ك", "ل", "ي",
                              utf("\u0647\u0640")};
    const QStringList marks{utf("\u064E"), utf("\u0650"), utf("\u064F"), utf("\u0652")};
    for (QSize display : {QSize(1920, 1080), QSize(640, 480)}) {
        for (const QString &l : letters)
            QTest::addRow("letters at %dx%d %s", display.width(), display.height(), qPrintable(l))
                << "frmgameB" << display << l;
        for (const QString &l : letters)
            for (const QString &m : marks)
                QTest::addRow("vowels at %dx%d %s", display.width(), display.height(), qPrintable(l + m))
                    << "frmg15" << display << l + m;
        QTest::addRow("vowels at %dx%d, alif with hamza below", display.width(), display.height())
            << "frmg15" << display << utf("\u0625\u0650");
    }
}

void TestFullScreen::formsDrawWholeAndCentredAtEveryScale()
{
    QFETCH(QString, screen);
    QFETCH(QSize, display);
    QFETCH(QString, form);
    Game game;
    auto *d = static_cast<DrillScreen *>(fullScreen(game, screen, display));
    const double s = d->mapping().scale;
    const int border = scaledLine(1, s);
    QList<Label *> labels{d->target()};
    for (int k = 0; k < ChoiceCount; ++k)
        labels << d->choice(k);
    for (Label *label : labels) {
        label->setCaption(form);
        // The font is laid out at the scale, not magnified.
        QCOMPARE(label->font().pixelSize(), int(std::lround(label == d->target() ? 80 * s : 64 * s)));
        const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb fill = label->backColor().rgb();
        QRect ink;
        for (int y = border; y < image.height() - border; ++y)
            for (int x = border; x < image.width() - border; ++x)
                if (image.pixel(x, y) != fill)
                    ink |= QRect(x, y, 1, 1);
        const QString what = label->objectName() + " ink " + describe(ink) + " in " + describe(label->rect());
        QVERIFY2(!ink.isEmpty(), qPrintable(what));
        QVERIFY2(label->rect().adjusted(border + 1, border + 1, -border - 1, -border - 1).contains(ink),
                 qPrintable(what));
        const QPointF off = QRectF(ink).center() - QRectF(label->rect()).center();
        QVERIFY2(std::abs(off.x()) <= 1.5 && std::abs(off.y()) <= 1.5, qPrintable(what));
    }
}

void TestFullScreen::theFramesDotsGrowWithTheScale_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QSize>("display");
    QTest::addColumn<int>("dot"); // 5 pixels at scale 1
    QTest::newRow("letters at 1.96") << "frmgameB" << "Shape2" << QSize(1920, 1080) << 10;
    QTest::newRow("vowels at 1.93") << "frmg15" << "Shape1" << QSize(1920, 1080) << 10;
    QTest::newRow("letters at 0.83") << "frmgameB" << "Shape2" << QSize(640, 480) << 4;
}

void TestFullScreen::theFramesDotsGrowWithTheScale()
{
    QFETCH(QString, screen);
    QFETCH(QString, frame);
    QFETCH(QSize, display);
    QFETCH(int, dot);
    Game game;
    Screen *s = fullScreen(game, screen, display);
    const QImage image = s->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect box = s->findChild<Frame *>(frame)->geometry() & s->stage();
    // Down the frame's left line, its outermost column: square dots and
    // gaps, each as long as the line is wide, the width scaled.
    QList<int> runs;
    bool white = false;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const bool w = image.pixel(box.left(), y) == qRgb(255, 255, 255);
        if (runs.isEmpty() || w != white)
            runs.append(0);
        white = w;
        ++runs.last();
    }
    QVERIFY(runs.size() > 20);
    // The first may be cut at the top; the last gap is what is left over
    // above the bottom line, as at scale 1.
    for (int i = 1; i < runs.size() - 2; ++i)
        QCOMPARE(runs[i], dot);
}

void TestFullScreen::theMarginsKeepTheBackColour_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("display");
    QTest::addColumn<int>("pieces");
    // Wide screens leave margins left and right, tall ones above and below,
    // where the menu's photograph and the letter screen's lowest star would
    // reach past the client area.
    QTest::newRow("menu, wide") << "frmgameAAAA" << QSize(1920, 1080) << 0;
    QTest::newRow("menu, tall") << "frmgameAAAA" << QSize(800, 1000) << 0;
    QTest::newRow("letters, tall, all stars") << "frmgameB" << QSize(800, 1000) << StarBoard::PieceCount;
    QTest::newRow("vowels, wide, all stars") << "frmg15" << QSize(1920, 1080) << StarBoard::PieceCount;
}

void TestFullScreen::theMarginsKeepTheBackColour()
{
    QFETCH(QString, screen);
    QFETCH(QSize, display);
    QFETCH(int, pieces);
    Game game;
    Screen *s = fullScreen(game, screen, display);
    if (auto *d = qobject_cast<DrillScreen *>(s))
        for (int n = 0; n < pieces; ++n)
            d->starBoard().RevealPiece();
    const QImage image = s->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb back = s->palette().color(QPalette::Window).rgb();
    const QRect stage = s->stage();
    QVERIFY(stage.width() == display.width() || stage.height() == display.height());
    QVERIFY(stage.width() < display.width() || stage.height() < display.height());
    QRect drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!stage.contains(x, y) && image.pixel(x, y) != back)
                drawn |= QRect(x, y, 1, 1);
    QVERIFY2(drawn.isEmpty(), qPrintable("drawn in the margin: " + describe(drawn)));
}

void TestFullScreen::picturesAreScaledSmoothly_data()
{
    QTest::addColumn<QString>("screen");
    for (const char *name : {"frmgameAAAA", "frmgameB", "frmg15"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Scaled without smoothing, a picture shows only colours of its own;
// smoothly, many of its pixels are blends of them.
void TestFullScreen::picturesAreScaledSmoothly()
{
    QFETCH(QString, screen);
    Game game;
    Screen *s = fullScreen(game, screen, QSize(1920, 1080));
    // Each opaque picture where it shows, and the colours of its own.
    QRegion pictures;
    QSet<QRgb> colours;
    for (const Picture *p : s->findChildren<Picture *>()) {
        if (!p->isVisible() || p->picture().isNull() || p->picture().hasAlphaChannel())
            continue;
        pictures += p->geometry() & s->stage();
        const QImage own = p->picture().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x)
                colours.insert(own.pixel(x, y));
    }
    const QImage big = s->grab().toImage().convertToFormat(QImage::Format_RGB32);
    qint64 all = 0, blends = 0;
    for (const QRect &r : pictures)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                ++all;
                blends += !colours.contains(big.pixel(x, y));
            }
    // The controls drawn over a picture add a tenth or so of their own.
    QVERIFY(all > 100000);
    QVERIFY2(blends * 4 > all, qPrintable(QString("%1 of %2 pixels blended").arg(blends).arg(all)));
}

void TestFullScreen::aFrameDrawnAheadIsTheFrameDrawnThen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("size");
    // What changes between drawing ahead and F11.
    QTest::addColumn<QString>("meanwhile");
    const QSize hd(1920, 1080);
    QTest::newRow("menu") << "frmgameAAAA" << hd << "";
    QTest::newRow("menu, the focus moved on") << "frmgameAAAA" << hd << "focus";
    QTest::newRow("letters") << "frmgameB" << hd << "";
    QTest::newRow("letters, a turn falling") << "frmgameB" << hd << "fall";
    QTest::newRow("vowels on a netbook") << "frmg15" << QSize(1024, 600) << "";
    QTest::newRow("menu on a 640x480 screen, smaller") << "frmgameAAAA" << QSize(640, 480) << "";
}

// A window draws ahead what its first full-screen frame costs most (its
// captions shaped, its big buttons drawn): that frame is the one drawn at
// F11 without it, to the last bit, also where the window changed between.
void TestFullScreen::aFrameDrawnAheadIsTheFrameDrawnThen()
{
    QFETCH(QString, screen);
    QFETCH(QSize, size);
    QFETCH(QString, meanwhile);
    const auto firstFullScreenFrame = [&](bool ahead) {
        Game game;
        game.runtime.setDrawAhead(false);
        Screen *s = screen == QLatin1String(frmgameAAAA::Name) ? game.menu() : game.open(screen);
        QScreen *d = display(size);
        s->setScreen(d);
        s->move(d->geometry().topLeft() + QPoint(20, 20));
        if (ahead)
            s->prepareFullScreen();
        if (meanwhile == QLatin1String("focus"))
            s->SetFocus(s->control<Button>("Command3"));
        if (auto *drill = qobject_cast<DrillScreen *>(s); drill && meanwhile == QLatin1String("fall")) {
            drill->startClick();
            for (int tick = 0; tick < 3; ++tick)
                drill->fallTimer()->tick();
        }
        game.runtime.setFullScreen(true);
        QCoreApplication::processEvents();
        return s->grab().toImage();
    };
    const QImage ahead = firstFullScreenFrame(true);
    QCOMPARE(ahead.size(), size);
    QVERIFY(ahead == firstFullScreenFrame(false));
}

void TestFullScreen::theModeGoesWithEveryScreenAndComesBackExactly()
{
    Game game;
    Screen *menu = game.menu();
    DrillScreen *letters = game.open("frmgameB");
    DrillScreen *vowels = game.open("frmg15");
    vowels->backClick();
    // Each window somewhere of its own, one of them resized by hand.
    menu->setGeometry(31, 47, 758, 447);
    letters->setGeometry(220, 9, 900, 600);
    QCoreApplication::sendPostedEvents();
    const QRect menuPlace = menu->geometry(), lettersPlace = letters->geometry();
    const QRect display = letters->screen()->geometry();

    QTest::keyClick(letters, Qt::Key_F11);
    QCoreApplication::sendPostedEvents();
    QVERIFY(game.runtime.isFullScreen());
    for (Screen *s : {menu, static_cast<Screen *>(letters)}) {
        QVERIFY(s->isFullScreen());
        QCOMPARE(s->geometry(), display);
        QCOMPARE(s->mapping(), fitMapping(s->clientSize(), display.size()));
    }
    // The hidden drill takes the mode when it is shown again.
    QVERIFY(!vowels->isFullScreenMode());
    QCOMPARE(game.open("frmg15"), vowels);
    QCoreApplication::sendPostedEvents();
    QVERIFY(vowels->isFullScreen());
    QCOMPARE(vowels->geometry(), display);
    // Esc is still back, and back shows the menu full screen.
    QTest::keyClick(vowels, Qt::Key_Escape);
    QVERIFY(vowels->isHidden());
    QVERIFY(menu->isFullScreen());

    QTest::keyClick(menu, Qt::Key_F11);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!game.runtime.isFullScreen());
    QCOMPARE(menu->geometry(), menuPlace);
    QCOMPARE(letters->geometry(), lettersPlace);
    QVERIFY(menu->mapping().isIdentity());
    QVERIFY(letters->mapping().isIdentity());
    // Back at scale 1 every control is where it was built.
    for (const ControlRow &r : frmgameB::layout())
        if (r.kind != ControlKind::Timer && r.kind != ControlKind::Label)
            QCOMPARE(letters->control<QWidget>(r.name, r.index)->geometry(),
                     twipsRect(r.twipsLeft, r.twipsTop, r.twipsWidth, r.twipsHeight));
    QCOMPARE(letters->target()->font(), fonts::make({fonts::TraditionalArabic, 60, true}));
    QVERIFY(letters->control<Frame>("Shape2")->mask().isEmpty());
    QCOMPARE(letters->control<Frame>("Shape2")->drawnLineWidth(), 5);
    const QRect vowelsPlace = game.open("frmg15")->geometry();
    QCOMPARE(vowelsPlace.size(), QSize(792, 559));
}

void TestFullScreen::aHeldF11TurnsFullScreenOnOnce()
{
    Game game;
    Screen *menu = game.menu();
    auto send = [menu](QEvent::Type type, quint64 time, bool repeat) {
        QKeyEvent key(type, Qt::Key_F11, Qt::NoModifier, QString(), repeat);
        key.setTimestamp(time);
        QCoreApplication::sendEvent(menu, &key);
    };
    send(QEvent::KeyPress, 1000, false);
    QVERIFY(game.runtime.isFullScreen());
    // Held: repeats the platform marks, alone or each after a release, and
    // one it missed, a release and a press at the same instant.
    for (quint64 t = 1100; t < 1200; t += 20)
        send(QEvent::KeyPress, t, true);
    for (quint64 t = 1500; t < 1600; t += 20) {
        send(QEvent::KeyRelease, t, true);
        send(QEvent::KeyPress, t, true);
    }
    send(QEvent::KeyRelease, 1600, false);
    send(QEvent::KeyPress, 1600, false);
    QVERIFY(game.runtime.isFullScreen());
    QVERIFY(menu->isFullScreenMode());
    // Let go and pressed again: windowed.
    send(QEvent::KeyRelease, 1620, false);
    send(QEvent::KeyPress, 2400, false);
    QVERIFY(!game.runtime.isFullScreen());
    QVERIFY(!menu->isFullScreenMode());
}

// Below scale 1 a window of its own is its client area at the scale, every
// control its box scaled, as full screen draws on a screen smaller than the
// game; full screen and back leave it so.
void TestFullScreen::aSmallerScaleDrawsTheWholeGameSmaller()
{
    FormRuntime runtime;
    runtime.setWindowedScale(0.5);
    registerScreens(runtime);
    Screen *menu = runtime.ShowScreen(QString::fromLatin1(frmgameAAAA::Name));
    QCoreApplication::sendPostedEvents();
    const auto atHalf = [menu] {
        QCOMPARE(menu->size(), QSize(379, 224));
        QCOMPARE(menu->mapping(), (TwipsMapping{0.5, {}}));
        for (const ControlRow &r : frmgameAAAA::layout())
            QCOMPARE(menu->control<QWidget>(r.name, r.index)->geometry(),
                     twipsRect(r.twipsLeft, r.twipsTop, r.twipsWidth, r.twipsHeight, menu->mapping()));
    };
    atHalf();
    runtime.setFullScreen(true);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(menu->mapping(), fitMapping(menu->clientSize(), menu->screen()->geometry().size()));
    runtime.setFullScreen(false);
    QCoreApplication::sendPostedEvents();
    atHalf();
}

QTEST_MAIN(TestFullScreen)
#include "tst_fullscreen.moc"
