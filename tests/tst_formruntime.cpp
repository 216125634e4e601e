// The toolkit layer and the menu: screens, focus and change events, back and
// the way out.
#include "gamefixture.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

// Drives the game's screens by calling their handlers and by sending key, mouse and close events,
// then checks loading, focus, timers, captions and window placement. A typical test builds a fresh
// Game, which begins at the menu, opens a drill with game.open and compares state straight after
// the call, because handlers run synchronously. Time is moved by calling tick(), not by waiting.
// Tests that depend on real window focus first wait until the window is active. The class has no
// fields, so nothing carries over from one test or row to the next.
class TestFormRuntime : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its _data slot by name and runs it once per row. Rename both
    // together, or the rows no longer reach the test and its QFETCH calls find no data.
    void exitAllUnloadsLastLoadedFirst_data();
    void exitAllUnloadsLastLoadedFirst();
    void firstShowFocusesLowestTabIndex_data();
    void firstShowFocusesLowestTabIndex();
    void reopeningLoadsNothingTwice();
    void backResetsOnlyTimersAndStartCaption_data();
    void backResetsOnlyTimersAndStartCaption();
    void escapeClicksTheCancelButton_data();
    void escapeClicksTheCancelButton();
    void closingThroughTheFrame_data();
    void closingThroughTheFrame();
    void changeRunsInsideTheAssignment();
    void gotFocusRunsInsideSetFocusOnAnInactiveScreen();
    void tabAndMouseRunGotFocusOnce();
    void activatingAWindowIsNoFocusMove();
    void onlyTheLeftButtonMovesTheFocus_data();
    void onlyTheLeftButtonMovesTheFocus();
    void labelTopKeepsHalfTwips();
    void aMissingControlStopsTheProgram_data();
    void aMissingControlStopsTheProgram();
    void frameKeepsItsCornerOnTheArea_data();
    void frameKeepsItsCornerOnTheArea();
    void windowMovedOffTheDisplaysComesBack();
};

void TestFormRuntime::exitAllUnloadsLastLoadedFirst_data()
{
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QString>("exitFrom");
    // The expected order, which is the reverse of loading and does not depend on which screen asks
    // for the exit.
    QTest::addColumn<QStringList>("unloaded");
    const QString m = "frmgameAAAA", b = "frmgameB", v = "frmg15";
    QTest::newRow("menu alone") << QStringList{} << m << QStringList{m};
    QTest::newRow("letters, exit on letters") << QStringList{b} << b << QStringList{b, m};
    QTest::newRow("vowels, exit on menu") << QStringList{v} << m << QStringList{v, m};
    // The load order is menu, b, v, so the unload order is v, b, menu, although the exit is
    // pressed on b. The next row swaps the two drills to show that load order decides, not the
    // names.
    QTest::newRow("letters then vowels, exit on letters") << QStringList{b, v} << b << QStringList{v, b, m};
    QTest::newRow("vowels then letters, exit on vowels") << QStringList{v, b} << v << QStringList{b, v, m};
    QTest::newRow("letters then vowels, exit on menu") << QStringList{b, v} << m << QStringList{v, b, m};
}

void TestFormRuntime::exitAllUnloadsLastLoadedFirst()
{
    QFETCH(QStringList, opened);
    QFETCH(QString, exitFrom);
    QFETCH(QStringList, unloaded);
    Game game;
    for (const QString &name : opened)
        game.open(name);
    // A hidden screen is unloaded like a visible one.
    if (opened.size() == 2)
        static_cast<DrillScreen *>(game.runtime.screen(opened[0]))->backClick();
    // Connected after the screens are open and just before the click, so the list holds this
    // exit's unloads alone. The comparison follows the click directly, which requires the whole
    // exit to finish inside click().
    QStringList order;
    connect(&game.runtime, &FormRuntime::screenUnloaded, this, [&](const QString &n) { order << n; });
    QSignalSpy ended(&game.runtime, &FormRuntime::programEnded);
    Screen *from = game.runtime.screen(exitFrom);
    from->control<Button>("Command3")->click();
    QCOMPARE(order, unloaded);
    QCOMPARE(ended.count(), 1);
    QVERIFY(game.runtime.LoadedScreens().isEmpty());
    // The screen is read after it was unloaded, so unloading must not delete the object at once.
    // The qint16 cast gives QCOMPARE the same type on both sides.
    QCOMPARE(from->ExitIndex, qint16(-1));
}

void TestFormRuntime::firstShowFocusesLowestTabIndex_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QStringList>("choices");
    // The two drills differ here: after the first focus the letters target is still empty, while
    // the vowels target already shows the first choice.
    QTest::addColumn<QString>("target");
    QTest::newRow("letters: group 1, target empty")
        << "frmgameB" << "Command2(0)" << QStringList{"د", "ذ", "ر", "ز"} << QString();
    QTest::newRow("vowels: alif, target fatha")
        << "frmg15" << "Command1(1)"
        << QStringList{utf("\u0623\u064E"), utf("\u0623\u0650"), utf("\u0623\u064F"), utf("\u0623\u0652")}
        << utf("\u0623\u064E");
}

void TestFormRuntime::firstShowFocusesLowestTabIndex()
{
    QFETCH(QString, screen);
    QFETCH(QString, focused);
    QFETCH(QStringList, choices);
    QFETCH(QString, target);
    Game game;
    // Checked before a drill is opened, while the menu is the one screen that has been shown.
    QCOMPARE(game.menu()->focusedButton()->objectName(), QStringLiteral("Command1"));
    DrillScreen *d = game.open(screen);
    // The focus given at first show also loads the choices compared below, since no selector has
    // been clicked yet.
    QCOMPARE(d->focusedButton()->objectName(), focused);
    for (int k = 0; k < ChoiceCount; ++k)
        QCOMPARE(d->choice(k)->caption(), choices[k]);
    QCOMPARE(d->target()->caption(), target);
    // The layout's state otherwise: counters "0", timers off, pieces hidden.
    QCOMPARE(d->rightCounter()->text(), QStringLiteral("0"));
    QCOMPARE(d->triesCounter()->text(), QStringLiteral("0"));
    QVERIFY(!d->fallTimer()->isEnabled() && !d->advanceTimer()->isEnabled());
    QCOMPARE(d->fallTimer()->interval(), 1000);
    QCOMPARE(d->starBoard().shownCount(), 0);
}

void TestFormRuntime::reopeningLoadsNothingTwice()
{
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmgameB"));
    d->selectorClick(4);
    // Makes choice 0 the right answer whatever the target was, so the AnswerCheck(0) that follows
    // shows exactly one star piece, which must survive the reopening.
    d->target()->setCaption(d->choice(0)->caption());
    d->AnswerCheck(0);
    d->startClick();
    d->allLettersClick();
    d->backClick();
    QVERIFY(d->isHidden());
    // The same pointer must come back: a second instance would lose the group and the star. The
    // count of 2 below is the menu plus this drill.
    QCOMPARE(game.open(QStringLiteral("frmgameB")), d);
    QCOMPARE(game.runtime.LoadedScreens().size(), 2);
    // Group 5 was selected through index 4. Had the first-show focus run again, this caption would
    // be that of group 1, "د".
    QCOMPARE(d->choice(0)->caption(), utf("ط"));
    QCOMPARE(d->starBoard().shownCount(), 1);
    // Both timers stay off until their own buttons are pressed again.
    QVERIFY(!d->fallTimer()->isEnabled());
    QVERIFY(!d->advanceTimer()->isEnabled());
}

void TestFormRuntime::backResetsOnlyTimersAndStartCaption_data()
{
    QTest::addColumn<QString>("screen");
    // The number of presses decides the caption before back: 0 gives Start, 1 gives Stop and 2
    // gives Resume. Back must turn all three into Start.
    QTest::addColumn<int>("startPresses");
    QTest::addColumn<bool>("autoAdvance");
    QTest::addColumn<QString>("startCaption"); // before back
    QTest::newRow("letters, running") << "frmgameB" << 1 << true << utf(captions::Stop);
    QTest::newRow("letters, stopped") << "frmgameB" << 0 << false << utf(captions::Start);
    QTest::newRow("vowels, running") << "frmg15" << 1 << true << utf(captions::Stop);
    QTest::newRow("letters, stopped by a second start") << "frmgameB" << 2 << false << utf(captions::Resume);
}

void TestFormRuntime::backResetsOnlyTimersAndStartCaption()
{
    QFETCH(QString, screen);
    QFETCH(int, startPresses);
    QFETCH(bool, autoAdvance);
    QFETCH(QString, startCaption);
    Game game;
    DrillScreen *d = game.open(screen);
    d->speedClick(2);
    for (int i = 0; i < startPresses; ++i)
        d->startClick();
    if (autoAdvance)
        d->allLettersClick();
    QCOMPARE(d->startButton()->caption(), startCaption);
    // Ticks by hand, also in the rows whose timers are off, so that whatever a tick changes is in
    // the snapshot without waiting for real time.
    for (int i = 0; i < 3; ++i) {
        d->fallTimer()->tick();
        d->advanceTimer()->tick();
    }
    d->AnswerCheck(0);
    // What back must leave alone. The timers' enabled state and the start caption are left out
    // because back does change those. The defaulted comparison covers all members, and the float
    // can be compared exactly because back should not touch the top at all.
    struct Snapshot {
        QString fall, advance, right, tries, target; float top; bool hidden; int pieces, interval;
        bool operator==(const Snapshot &) const = default;
    };
    // Reads the target with isHidden(), not isVisible(): hiding the drill makes its children
    // invisible but does not mark them hidden, so isVisible() could differ after back although the
    // target itself was left alone.
    auto snap = [d] {
        return Snapshot{d->fallCounter()->text(), d->advanceCounter()->text(), d->rightCounter()->text(),
                        d->triesCounter()->text(), d->target()->caption(), d->target()->twipsTop(),
                        d->target()->isHidden(), d->starBoard().shownCount(), d->fallTimer()->interval()};
    };
    const Snapshot before = snap();
    d->backClick();
    QVERIFY(!d->fallTimer()->isEnabled());
    QVERIFY(!d->advanceTimer()->isEnabled());
    QCOMPARE(d->startButton()->caption(), utf(captions::Start));
    QVERIFY(d->isHidden());
    QVERIFY(!game.menu()->isHidden());
    QVERIFY(snap() == before);
}

void TestFormRuntime::escapeClicksTheCancelButton_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("letters") << "frmgameB";
    QTest::newRow("vowels") << "frmg15";
    QTest::newRow("menu") << "frmgameAAAA";
}

void TestFormRuntime::escapeClicksTheCancelButton()
{
    QFETCH(QString, screen);
    Game game;
    Screen *s = screen == "frmgameAAAA" ? game.menu() : game.open(screen);
    // Starting the drill first gives the stopped-timer check below something to prove. For the
    // menu the cast yields null and the step is skipped.
    if (auto *d = qobject_cast<DrillScreen *>(s))
        d->startClick();
    QTest::keyClick(s->focusedButton(), Qt::Key_Escape);
    if (auto *d = qobject_cast<DrillScreen *>(s)) {
        QVERIFY(d->isHidden());
        QVERIFY(!d->fallTimer()->isEnabled());
    }
    QVERIFY(!game.menu()->isHidden());
    QVERIFY(!game.runtime.hasEnded());
    // Escape on the menu must neither end the program nor unload anything, so one screen stays
    // loaded there. A drill that went back is hidden but still loaded, which makes two.
    QCOMPARE(game.runtime.LoadedScreens().size(), screen == "frmgameAAAA" ? 1 : 2);
}

void TestFormRuntime::closingThroughTheFrame_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("ends");
    QTest::newRow("a drill goes back") << "frmg15" << false;
    QTest::newRow("the menu leaves the game") << "frmgameAAAA" << true;
}

void TestFormRuntime::closingThroughTheFrame()
{
    QFETCH(QString, screen);
    QFETCH(bool, ends);
    Game game;
    // The drill is opened and started in both rows, so closing the menu is tested with a second
    // screen loaded and its timer running.
    DrillScreen *d = game.open(QStringLiteral("frmg15"));
    d->startClick();
    // QWidget::close() sends the same close event as the window frame's button, so the screen's
    // own close handling decides between going back and ending.
    game.runtime.screen(screen)->close();
    QCOMPARE(game.runtime.hasEnded(), ends);
    if (!ends) {
        QVERIFY(d->isHidden());
        QVERIFY(!d->fallTimer()->isEnabled());
        QVERIFY(!game.menu()->isHidden());
    } else {
        QVERIFY(game.runtime.LoadedScreens().isEmpty());
    }
}

void TestFormRuntime::changeRunsInsideTheAssignment()
{
    QWidget parent;
    // Declared after its parent so that it is destroyed first. In the other order the parent would
    // delete a child that lives on the stack.
    TextField field(&parent);
    field.setText(QStringLiteral("0"));
    QStringList seen;
    connect(&field, &TextField::changed, this, [&] { seen << field.text(); });
    field.setText(QStringLiteral("1"));
    // The slot reads text() itself, so "1" in the list shows that the new text was already stored
    // when the signal came, and that it came before setText returned.
    QCOMPARE(seen, QStringList{"1"});
    field.setText(QStringLiteral("1"));
    // Assigning the text it already has sends no second signal.
    QCOMPARE(seen, QStringList{"1"});
    field.setText(QStringLiteral("0"));
    QCOMPARE(seen, (QStringList{"1", "0"}));
}

void TestFormRuntime::gotFocusRunsInsideSetFocusOnAnInactiveScreen()
{
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmgameB"));
    d->backClick(); // hidden, the menu forward
    QVERIFY(QApplication::activeWindow() != d);
    // The window is hidden and inactive, so Qt would deliver no focus event here. SetFocus has to
    // run the handler itself, before it returns, as the captions checked next show.
    d->SetFocus(d->selector(5));
    QCOMPARE(d->focusedButton(), d->selector(5));
    QCOMPARE(d->choice(3)->caption(), utf("\u0647\u0640"));
    QCOMPARE(d->choice(0)->backColor(), QColor(0x00C000));
    // Showing it again is no focus move: the group stays.
    d->choice(0)->setCaption(QStringLiteral("kept"));
    game.open(QStringLiteral("frmgameB"));
    QCOMPARE(d->choice(0)->caption(), QStringLiteral("kept"));
}

void TestFormRuntime::tabAndMouseRunGotFocusOnce()
{
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmgameB"));
    int focusRuns = 0;
    connect(d->selector(6), &Button::focusGained, this, [&] { ++focusRuns; });
    d->activateWindow();
    // Tab and mouse focus depend on Qt's active window, so sending the events before activation
    // has finished would make the counts unreliable.
    QVERIFY(QTest::qWaitForWindowActive(d));
    QTest::keyClick(d->focusedButton(), Qt::Key_Tab);
    // Tab goes from selector 0 to selector 6, so the tab order does not follow the array index.
    QCOMPARE(d->focusedButton(), d->selector(6));
    QCOMPARE(focusRuns, 1);
    QCOMPARE(d->choice(0)->caption(), utf("ف"));

    // A mouse click on another selector: GotFocus, then Click.
    int clicks = 0, focusOfFive = 0;
    // The inner check proves the order: no click may have been counted when focus arrives. If it
    // fails, QCOMPARE leaves just the lambda, but the test is still marked as failed.
    connect(d->selector(5), &Button::focusGained, this, [&] { QCOMPARE(clicks, 0); ++focusOfFive; });
    connect(d->selector(5), &Button::clicked, this, [&] { ++clicks; });
    QTest::mouseClick(d->selector(5), Qt::LeftButton);
    QCOMPARE(focusOfFive, 1);
    QCOMPARE(clicks, 1);
    QCOMPARE(d->target()->caption(), utf("غ"));
    QTest::mouseClick(d->selector(5), Qt::LeftButton);
    // The selector already had the focus, so a second click adds to the clicks and not to the
    // focus runs.
    QCOMPARE(focusOfFive, 1);
    QCOMPARE(clicks, 2);
}

void TestFormRuntime::activatingAWindowIsNoFocusMove()
{
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmgameB"));
    game.menu()->activateWindow();
    // The drill must be inactive before setFocus below. In an active window that call would be a
    // real focus change and not just a recorded one.
    QVERIFY(QTest::qWaitForWindowActive(game.menu()));
    // Behind the menu the window's focus is only recorded; activating the
    // window gives it to that control (ActiveWindowFocusReason), which is no
    // focus move of the game's.
    d->selector(3)->setFocus(Qt::OtherFocusReason);
    int focusRuns = 0;
    // Connected after setFocus, so what is counted comes from activating the window. All seven
    // selectors are watched, because a wrong run could come from one other than selector 3.
    for (int i = 0; i < 7; ++i)
        connect(d->selector(i), &Button::focusGained, this, [&] { ++focusRuns; });
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
    QVERIFY(d->selector(3)->hasFocus());
    QCOMPARE(focusRuns, 0);
    // Still the first caption of group 1, so the handler of selector 3 loaded nothing, even though
    // focusedButton() now follows Qt's focus to it.
    QCOMPARE(d->choice(0)->caption(), utf("د"));
    QCOMPARE(d->focusedButton(), d->selector(3));
}

void TestFormRuntime::onlyTheLeftButtonMovesTheFocus_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("focusRuns");
    QTest::addColumn<int>("clicks");
    // An index into the selectors. In the right and middle rows it is 0, the selector focused at
    // first show.
    QTest::addColumn<int>("focused");
    QTest::addColumn<QString>("target");
    QTest::newRow("left: GotFocus, then Click") << int(Qt::LeftButton) << 1 << 1 << 5 << utf("غ");
    QTest::newRow("right: nothing") << int(Qt::RightButton) << 0 << 0 << 0 << utf("ش");
    QTest::newRow("middle: nothing") << int(Qt::MiddleButton) << 0 << 0 << 0 << utf("ش");
}

void TestFormRuntime::onlyTheLeftButtonMovesTheFocus()
{
    QFETCH(int, button);
    QFETCH(int, focusRuns);
    QFETCH(int, clicks);
    QFETCH(int, focused);
    QFETCH(QString, target);
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmgameB"));
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
    // Calls the handler directly, which sets up a turn with target "ش" but moves no focus. That is
    // why the ignored buttons expect this target together with focus on selector 0.
    d->selectorClick(3);
    int focusRunsSeen = 0, clicksSeen = 0;
    connect(d->selector(5), &Button::focusGained, this, [&] { ++focusRunsSeen; });
    connect(d->selector(5), &Button::clicked, this, [&] { ++clicksSeen; });
    QTest::mouseClick(d->selector(5), Qt::MouseButton(button));
    QCOMPARE(focusRunsSeen, focusRuns);
    QCOMPARE(clicksSeen, clicks);
    QCOMPARE(d->focusedButton(), d->selector(focused));
    // The screen's own record and Qt's focus widget must agree; either could go wrong alone.
    QCOMPARE(d->focusWidget(), d->selector(focused));
    // A right or middle press leaves the turn alone: its target still answers.
    QCOMPARE(d->target()->caption(), target);
    // Choice 1 is the right answer in every row: it matches "غ" after the left click and "ش" from
    // the earlier turn otherwise.
    d->AnswerCheck(1);
    QCOMPARE(d->rightCounter()->text(), QStringLiteral("1"));
}

void TestFormRuntime::labelTopKeepsHalfTwips()
{
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmg15"));
    // Six hundred ticks: every top is 0 or 60 plus a whole number of 907.5.
    for (int i = 0; i < 600; ++i) {
        d->fallTimer()->tick();
        const double top = d->target()->twipsTop();
        // The first five checks count from a start at 60, later ones from 0. A top of 967.5 gives
        // (967.5 - 60) / 907.5 = 1 and a later 1815 gives 2. Rounded to a whole twip, 968 would
        // give about 1.0006 and fail. Multiples of one half are exact in a float, so no error
        // builds up over the ticks.
        const double steps = (top - (i < 5 ? 60.0 : 0.0)) / 907.5;
        QCOMPARE(steps, std::floor(steps));
    }
    d->target()->setTwipsTop(967.5f);
    QCOMPARE(d->target()->twipsTop(), 967.5f);
}

void TestFormRuntime::aMissingControlStopsTheProgram_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("asLabel"); // else looked up as a button
    // Text the child must print: screen, control and index, so that a failed lookup can be traced
    // from the message alone.
    QTest::addColumn<QString>("says");
    QTest::newRow("a name the layout lacks")
        << "frmgameB" << "Command9" << NotArray << false << "frmgameB: control Command9 (no index) is not in its layout";
    QTest::newRow("an index past the array")
        << "frmgameB" << "Command2" << 7 << false << "frmgameB: control Command2 (index 7) is not in its layout";
    QTest::newRow("index 0 of an array that starts at 1")
        << "frmg15" << "Command1" << 0 << false << "frmg15: control Command1 (index 0) is not in its layout";
    // Index 0 is not the same as no index: a single control is found with NotArray and must not
    // answer to 0.
    QTest::newRow("an index on a single control")
        << "frmgameAAAA" << "Command1" << 0 << false << "frmgameAAAA: control Command1 (index 0) is not in its layout";
    // The control exists here but has another type, so the message names both types in place of
    // saying it is missing.
    QTest::newRow("a button looked up as a label")
        << "frmg15" << "Command5" << NotArray << true << "frmg15: control Command5 (no index) is a Button, not a Label";
}

// The lookup stops the program, so it runs in a child: this same test, told
// by the environment to make the lookup itself.
void TestFormRuntime::aMissingControlStopsTheProgram()
{
    QFETCH(QString, screen);
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(bool, asLabel);
    QFETCH(QString, says);
    // The child takes this branch and never reaches the code that starts a process, so the test
    // cannot start itself without end.
    if (qEnvironmentVariableIsSet("HURUF_LOOKUP_CHILD")) {
        Game game;
        Screen *s = screen == u"frmgameAAAA" ? game.menu() : game.open(screen);
        // Keeps the bytes alive in a named variable while constData() is used by the lookup.
        const QByteArray n = name.toLatin1();
        if (asLabel)
            s->control<Label>(n.constData(), index);
        else
            s->control<Button>(n.constData(), index);
        return; // only when the lookup went on: the parent sees status 0
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HURUF_LOOKUP_CHILD"), QStringLiteral("1"));
    // Lets the child run without a display. The two settings after it switch off Qt Test's core
    // and stack dumps, since the child is expected to die.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTEST_DISABLE_CORE_DUMP"), QStringLiteral("1"));
    env.insert(QStringLiteral("QTEST_DISABLE_STACK_DUMP"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // Merges both output channels, so the message is found whether it went to standard output or
    // standard error.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Passing "function:tag" makes the child run just the current row, so each row gets its own
    // process and its own message.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("aMissingControlStopsTheProgram:") + QString::fromUtf8(QTest::currentDataTag())});
    QVERIFY(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    // An abort counts as a crash on some platforms and as a nonzero exit code on others, so either
    // is accepted. The message is checked separately, because a child that died for another reason
    // must not pass.
    QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0, qPrintable(output));
    QVERIFY2(output.contains(says), qPrintable(output));
}

void TestFormRuntime::frameKeepsItsCornerOnTheArea_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QPoint>("at");
    // The menu with its frame (760 x 474) and the letter drill's (776 x 578).
    QTest::newRow("fits: centred") << QRect(0, 0, 1280, 1024) << QSize(760, 474) << QPoint(260, 275);
    QTest::newRow("exactly fits") << QRect(0, 0, 760, 474) << QSize(760, 474) << QPoint(0, 0);
    // The area's own corner is added: 64 + (1216 - 760) / 2 = 292 and 32 + (992 - 474) / 2 = 291.
    QTest::newRow("a panel on top and on the left") << QRect(64, 32, 1216, 992) << QSize(760, 474)
                                                    << QPoint(292, 291);
    // The axes are placed separately. The width does not fit, so x stays at the area's left edge,
    // while y is still centred at (480 - 474) / 2 = 3.
    QTest::newRow("640x480: too wide, fits in height") << QRect(0, 0, 640, 480) << QSize(760, 474)
                                                       << QPoint(0, 3);
    // 578 is more than 576, so y stays at the area's top, 24, and the title bar is not pushed
    // under the panel. In width it is centred: (1024 - 776) / 2 = 124.
    QTest::newRow("netbook under a panel: too tall") << QRect(0, 24, 1024, 576) << QSize(776, 578)
                                                     << QPoint(124, 24);
    QTest::newRow("second display, too small both ways") << QRect(1280, 0, 640, 480) << QSize(776, 578)
                                                         << QPoint(1280, 0);
}

void TestFormRuntime::frameKeepsItsCornerOnTheArea()
{
    QFETCH(QRect, area);
    QFETCH(QSize, frame);
    QFETCH(QPoint, at);
    // A plain calculation on an area and a size, so display layouts this machine lacks can be
    // tested without a window.
    QCOMPARE(placeFrame(area, frame), at);
}

void TestFormRuntime::windowMovedOffTheDisplaysComesBack()
{
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmgameB"));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    d->backClick();
    // Moved while hidden, so the next open has to notice that the position is off the display.
    // With an area of 1280 x 1024 at 0,0 the corner lands at 1379,1123.
    d->move(area.right() + 100, area.bottom() + 100);
    game.open(QStringLiteral("frmgameB"));
    QVERIFY2(area.intersects(d->frameGeometry()), "the drill stayed off the display");
    // One still partly on the display stays where the child put it.
    const QPoint partly = area.bottomRight() - QPoint(50, 50);
    // Only a corner of about 50 pixels is left on the area, yet that is enough for the window to
    // keep its place. move() and pos() both refer to the frame's corner, so they can be compared
    // directly.
    d->move(partly);
    game.open(QStringLiteral("frmgameB"));
    QCOMPARE(d->pos(), partly);
}

// Creates the application object and reads the command line, which is how the child process is
// told its single row. The moc output is included below because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(TestFormRuntime)
#include "tst_formruntime.moc"
