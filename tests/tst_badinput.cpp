// What a child (or the desktop) does that the game must shrug off: clicks in
// quick succession, clicks on locked controls, keys held down, windows
// resized, minimised and closed mid-drill, and a missing preferred font.
#include "counter.h"
#include "fonts.h"
#include "gamefixture.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTest>

namespace {

// A snapshot of everything an answer can change in the score. The defaulted comparison lets a test
// check with one QCOMPARE that nothing moved.
struct Counts
{
    // Kept as the displayed text, which is also the form that counterIncrement takes when an
    // expected value is worked out.
    QString right, tries;
    int shown;
    bool operator==(const Counts &) const = default;
};

Counts counts(DrillScreen *d)
{
    return {d->rightCounter()->text(), d->triesCounter()->text(), d->starBoard().shownCount()};
}

// A drill running at full speed with a fresh turn: target at the top, the
// choices open; nullptr when no fresh turn came.
DrillScreen *runningDrill(Game &game, const QString &name)
{
    // The speed is chosen before the start, then the first target is ticked past the bottom line
    // and on into a new turn. No answer is given on the way, so both counters and the pieces are
    // still at zero.
    DrillScreen *d = game.open(name);
    d->speedClick(0);
    d->startClick();
    return Game::tickPastLine(d) && Game::tickToNewTurn(d) ? d : nullptr;
}

// Gives the lowest matching index, or -1 when no choice holds the caption. Passing the target's
// caption finds the right answer of the current turn.
int choiceHolding(DrillScreen *d, const QString &caption)
{
    for (int k = 0; k < 4; ++k)
        if (d->choice(k)->caption() == caption)
            return k;
    return -1;
}

// A double click as the platform delivers it: press, release, then the
// second press as a double-click event, and its release.
void doubleClick(QWidget *w)
{
    QTest::mousePress(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
    QTest::mouseDClick(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
}

// Pixels of the label's picture that are not its background.
int inkPixels(const QImage &image, QColor background)
{
    // The comparison is exact, so softened pixels at the edge of a glyph count as ink too.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background)
                ++n;
    return n;
}

} // namespace

// Each test builds its own Game, and most go through runningDrill so that the mishandling meets a
// drill in full play. Input goes in as Qt events or window calls, and the checks read the state
// the drill is left in.
class TestBadInput : public QObject
{
    Q_OBJECT
private slots:
    void quickClicksAnswerOnce_data();
    void quickClicksAnswerOnce();
    void lockedControlsTakeNoClicks_data();
    void lockedControlsTakeNoClicks();
    void heldKeys_data();
    void heldKeys();
    void windowsMishandledMidDrill_data();
    void windowsMishandledMidDrill();
    void missingPreferredFont();
};

void TestBadInput::quickClicksAnswerOnce_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("right");
    for (const char *screen : {"frmgameB", "frmg15"})
        for (int clicks : {2, 3})
            for (bool right : {true, false})
                QTest::addRow("%s, %d clicks, %s", screen, clicks, right ? "right" : "wrong")
                    << screen << clicks << right;
}

// Gives one right answer first, so that a wrong one has a piece to take away, then answers a
// second turn with a burst of clicks that must count as a single answer.
void TestBadInput::quickClicksAnswerOnce()
{
    QFETCH(QString, screen);
    QFETCH(int, clicks);
    QFETCH(bool, right);
    Game game;
    DrillScreen *d = runningDrill(game, screen);
    QVERIFY(d);
    d->AnswerCheck(choiceHolding(d, d->target()->caption())); // one star to lose
    QVERIFY(Game::tickPastLine(d));
    // The answered turn stays locked until another begins, so without these ticks the burst would
    // land on disabled choices and prove nothing.
    QVERIFY(Game::tickToNewTurn(d));
    const Counts before = counts(d);
    // The wrong choice is the right one's neighbour, wrapping at the end: if choice 3 is right,
    // choice 0 is clicked.
    const int k = right ? choiceHolding(d, d->target()->caption())
                        : (choiceHolding(d, d->target()->caption()) + 1) % 4;
    // A double click, and for three a click straight after it, in one turn.
    doubleClick(d->choice(k));
    if (clicks == 3)
        QTest::mouseClick(d->choice(k), Qt::LeftButton);
    // Every choice is tried again, the right one included, so a wrong answer cannot be mended
    // within its turn.
    for (int other = 0; other < 4; ++other)
        QTest::mouseClick(d->choice(other), Qt::LeftButton);
    // The opening answer left 1 right in 1 try with one piece shown. The burst adds one try,
    // making 2; a right answer gives 2 right and two pieces, a wrong one keeps 1 right and leaves
    // none.
    QCOMPARE(d->triesCounter()->text(), QStringLiteral("2"));
    QCOMPARE(d->rightCounter()->text(), right ? QStringLiteral("2") : QStringLiteral("1"));
    QCOMPARE(d->starBoard().shownCount(), before.shown + (right ? 1 : -1));
}

void TestBadInput::lockedControlsTakeNoClicks_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    for (const char *screen : {"frmgameB", "frmg15"})
        for (const char *control : {"right counter", "tries counter", "target", "locked choice"})
            QTest::addRow("%s, %s", screen, control) << screen << control;
}

void TestBadInput::lockedControlsTakeNoClicks()
{
    QFETCH(QString, screen);
    QFETCH(QString, control);
    Game game;
    DrillScreen *d = runningDrill(game, screen);
    QVERIFY(d);
    // Answering first is what locks the choices for the last row. The snapshot is taken
    // afterwards, so it already holds this answer and any change found later comes from the
    // clicks.
    d->AnswerCheck(choiceHolding(d, d->target()->caption()));
    const Counts before = counts(d);
    QStringList captions;
    for (int k = 0; k < 4; ++k)
        captions << d->choice(k)->caption();
    const QString target = d->target()->caption();
    // Only three names are matched; "locked choice" falls through to choice 0. The casts give the
    // branches one common pointer type.
    QWidget *w = control == u"right counter" ? static_cast<QWidget *>(d->rightCounter())
                 : control == u"tries counter" ? static_cast<QWidget *>(d->triesCounter())
                 : control == u"target"        ? static_cast<QWidget *>(d->target())
                                               : static_cast<QWidget *>(d->choice(0));
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(w, Qt::LeftButton);
    doubleClick(w);
    QCOMPARE(counts(d), before);
    // Unchanged captions show that the clicks did not start a new turn either, which the counts
    // alone would not reveal.
    for (int k = 0; k < 4; ++k)
        QCOMPARE(d->choice(k)->caption(), captions[k]);
    QCOMPARE(d->target()->caption(), target);
    QVERIFY(!d->choice(0)->isEnabled());
}

void TestBadInput::heldKeys_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("key");
    QList<int> keys{Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Backspace, Qt::Key_Return,
                    Qt::Key_Enter, Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Pause, Qt::Key_Print,
                    Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right,
                    Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Shift, Qt::Key_Control,
                    Qt::Key_Alt, Qt::Key_Meta, Qt::Key_CapsLock, Qt::Key_NumLock, Qt::Key_ScrollLock,
                    Qt::Key_Menu, Qt::Key_Space, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Comma,
                    Qt::Key_Period, Qt::Key_Slash, Qt::Key_Semicolon, Qt::Key_Equal,
                    Qt::Key_BracketLeft, Qt::Key_Backslash, Qt::Key_BracketRight,
                    Qt::Key_QuoteLeft, Qt::Key_Apostrophe};
    // Qt numbers the function keys, the digits and the letters consecutively, so each group can be
    // walked as a range.
    for (int k = Qt::Key_F1; k <= Qt::Key_F12; ++k)
        keys << k;
    for (int k = Qt::Key_0; k <= Qt::Key_9; ++k)
        keys << k;
    for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
        keys << k;
    for (const char *screen : {"frmgameAAAA", "frmgameB", "frmg15"})
        for (int key : keys)
            QTest::addRow("%s, %s", screen, qPrintable(QKeySequence(key).toString()))
                << screen << key;
}

void TestBadInput::heldKeys()
{
    QFETCH(QString, screen);
    QFETCH(int, key);
    Game game;
    // The menu is taken just as start-up leaves it, with its initial focus, while a drill is
    // brought to a fresh turn with its fall running.
    Screen *s = screen == u"frmgameAAAA" ? game.menu() : runningDrill(game, screen);
    QVERIFY(s);
    // Null for the menu, which has no counters or timers, so the drill checks below all depend on
    // it.
    auto *d = qobject_cast<DrillScreen *>(s);
    const Counts before = d ? counts(d) : Counts{};
    int clicks = 0;
    // Counting the signal itself catches a button fired twice even when the second click changes
    // nothing visible. Choices are labels, not buttons, so an answer given by a key would show in
    // the counts instead.
    for (Button *b : s->findChildren<Button *>())
        connect(b, &Button::clicked, this, [&clicks] { ++clicks; });
    // Held down: a press, then release and press again marked as repeats, as
    // the keyboard's auto-repeat sends them, and the last release.
    const QString text = key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde ? QString(QChar(key)) : QString();
    // The focus is looked up again for each event. Sending goes on to the same screen even after
    // Esc has hidden it, so the repeats that follow are tested as well.
    auto send = [&](QEvent::Type type, bool repeat) {
        QKeyEvent e(type, key, Qt::NoModifier, text, repeat);
        // To whatever holds the window's focus now (Tab moves it).
        QCoreApplication::sendEvent(s->focusWidget() ? s->focusWidget() : s, &e);
    };
    send(QEvent::KeyPress, false);
    // Only the very first press and the very last release are unmarked. The 30 pairs between them
    // carry the repeat flag, making 31 presses that must act as one.
    for (int i = 0; i < 30; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
    if (d)
        d->fallTimer()->tick();

    // No key may end the program, and at least one loaded screen must remain visible, so Esc
    // cannot leave the player without a window.
    QVERIFY(!game.runtime.hasEnded());
    int shown = 0;
    for (Screen *l : game.runtime.LoadedScreens())
        shown += l->isVisible();
    QVERIFY2(shown >= 1, "no window in sight");
    if (d) {
        // Keys answer nothing; Esc goes back once, whatever its repeats.
        QCOMPARE(counts(d), before);
        // Esc is the one key that may hide a drill. The menu must then be in sight and the fall
        // timer off, or the drill would play on unseen.
        QCOMPARE(d->isHidden(), key == Qt::Key_Escape);
        if (key == Qt::Key_Escape) {
            QVERIFY(game.menu()->isVisible());
            QVERIFY(!d->fallTimer()->isEnabled());
        }
    }
    // However long it is held, a key clicks once: Return, Enter and space the
    // focused button, Esc a drill's back button.
    const bool activates = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    // The conditional applies to the whole condition before it: one click for Return, Enter or
    // space on any screen, one for Esc on a drill, and none otherwise. Esc on the menu therefore
    // clicks nothing.
    QCOMPARE(clicks, activates || (d && key == Qt::Key_Escape) ? 1 : 0);
    // At start-up the menu's focus is on its first button: the vowel drill.
    QStringList loaded;
    for (Screen *l : game.runtime.LoadedScreens())
        loaded << l->name();
    QStringList expected{QStringLiteral("frmgameAAAA")};
    // A drill stays in the loaded list after Esc, since going back hides it without unloading it.
    // From the menu, only an activating key adds a second screen.
    if (d)
        expected << screen;
    else if (activates)
        expected << QStringLiteral("frmg15");
    QCOMPARE(loaded, expected);
}

void TestBadInput::windowsMishandledMidDrill_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("what");
    for (const char *screen : {"frmgameB", "frmg15"})
        for (const char *what : {"shrunk to nothing", "stretched", "minimised and restored",
                                 "closed", "menu minimised, drill closed", "menu closed"})
            QTest::addRow("%s, %s", screen, what) << screen << what;
}

// Three kinds of outcome are checked: the frame changes and play goes on, the drill closes back to
// the menu, or closing the menu ends the whole game.
void TestBadInput::windowsMishandledMidDrill()
{
    QFETCH(QString, screen);
    QFETCH(QString, what);
    Game game;
    DrillScreen *d = runningDrill(game, screen);
    QVERIFY(d);
    // Taken before the window is touched, as the reference for showing that controls do not move
    // with the frame.
    const QRect choiceAt = d->choice(0)->geometry();
    if (what == u"shrunk to nothing")
        d->resize(1, 1);
    else if (what == u"stretched")
        d->resize(4000, 3000);
    else if (what == u"minimised and restored") {
        d->showMinimized();
        // One tick while minimised shows that the fall still works out of sight. A turn takes six
        // ticks, so this one leaves it open for the answer at the end.
        d->fallTimer()->tick();
        d->showNormal();
    } else if (what == u"closed")
        d->close();
    else if (what == u"menu minimised, drill closed") {
        // The menu is minimised first because closing the drill has to bring it back restored;
        // being visible would not be enough, as the isMinimized check below shows.
        game.menu()->showMinimized();
        d->close();
    } else if (what == u"menu closed") {
        // Closing the menu ends the runtime and empties its list of screens, so this row returns
        // here and uses none of the later checks on the drill.
        game.menu()->close();
        QVERIFY(game.runtime.hasEnded());
        QVERIFY(game.runtime.LoadedScreens().isEmpty());
        return;
    }
    // Matches both rows in which the drill itself was closed; "menu closed" contains the word too
    // but has already returned.
    if (what.contains(u"closed")) {
        // Back on the menu, in sight, with the drill stopped.
        QVERIFY(d->isHidden());
        QVERIFY(game.menu()->isVisible() && !game.menu()->isMinimized());
        // Both timers have to stop, and the button must read Start again, so the drill is fully
        // reset and not just paused.
        QVERIFY(!d->fallTimer()->isEnabled() && !d->advanceTimer()->isEnabled());
        QCOMPARE(d->startButton()->caption(), utf(captions::Start));
        return;
    }
    // Nothing moves with the frame, and the drill plays on.
    QCOMPARE(d->choice(0)->geometry(), choiceAt);
    QVERIFY(d->fallTimer()->isEnabled());
    const Counts before = counts(d);
    // The turn opened by runningDrill is still unanswered, so a right answer must raise the right
    // count by one step from the snapshot.
    d->AnswerCheck(choiceHolding(d, d->target()->caption()));
    QCOMPARE(d->rightCounter()->text(), counterIncrement(before.right));
}

void TestBadInput::missingPreferredFont()
{
    // Makes the font lookup treat Amiri as absent, even on a machine that has it. The family list
    // checked next must be non-empty, lack Amiri and start with a family that is really available.
    fonts::resetForTesting({QStringLiteral("Amiri")});
    const QStringList families = fonts::familiesFor(QString::fromLatin1(fonts::TraditionalArabic));
    QVERIFY(!families.isEmpty());
    QVERIFY(!families.contains(QStringLiteral("Amiri")));
    QVERIFY2(QFontDatabase::hasFamily(families.first()), qPrintable(families.first()));
    {
        // Built after the reset, so its labels are drawn with the substitute font. The inner scope
        // destroys the game before the lookup is reset again at the end.
        Game game;
        auto *letters = game.open(QStringLiteral("frmgameB"));
        // Seven selectors with four choices each bring up 28 captions. This drill's selectors
        // count from 0, while the vowel drill's below run from 1 to 28.
        for (int g = 0; g < 7; ++g) {
            letters->selectorClick(g);
            for (int k = 0; k < 4; ++k) {
                Label *c = letters->choice(k);
                QVERIFY2(inkPixels(c->grab().toImage(), c->backColor()) > 50, qPrintable(c->caption()));
            }
        }
        auto *vowels = game.open(QStringLiteral("frmg15"));
        for (int i = 1; i <= 28; ++i) {
            vowels->selectorClick(i);
            Label *c = vowels->choice(0);
            // The captions are copied before anything is drawn, because choice 0 is about to be
            // overwritten and its own form would be lost.
            const QString forms[] = {vowels->choice(0)->caption(), vowels->choice(1)->caption(),
                                     vowels->choice(2)->caption(), vowels->choice(3)->caption()};
            // The bare letter in the same label, then each form: each mark
            // adds ink of its own.
            c->setCaption(vowels->selector(i)->caption());
            // The bare letter and its four forms are drawn in the same label, so size, font and
            // background are equal and any difference between the images comes from the mark.
            const QImage bare = c->grab().toImage();
            QVERIFY(inkPixels(bare, c->backColor()) > 50);
            for (const QString &form : forms) {
                c->setCaption(form);
                const QImage marked = c->grab().toImage();
                QVERIFY2(inkPixels(marked, c->backColor()) > 50, qPrintable(form));
                // The ink count alone would pass on the letter's strokes, so a font that silently
                // drops the mark is caught only by this comparison.
                QVERIFY2(marked != bare, qPrintable(form + QStringLiteral(": the mark draws nothing")));
            }
        }
    }
    // The lookup's setting outlives the game, so the exclusion is lifted with an empty list.
    fonts::resetForTesting({});
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
