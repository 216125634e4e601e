// Letter groups, vowel marks and auto-advance: what each selector loads, by
// click and by focus, and the walk through all the material.
#include "gamefixture.h"

#include <QTest>

namespace {

// Opens a drill in a new Game, moves it by ticking its timers by hand, reaches a selector by click
// or by focus, and compares the choices, the target, the counters and the focus with worked
// values. Two rules explain most of the numbers. A click writes "0" into the fall counter and then
// into the advance counter, and such a write has an effect only if the text changes. The first
// write moves the target one step of 907.5 or starts a new turn; the second can move the focus to
// the first selector of the walk, but only with the target past the line.
QStringList choiceCaptions(DrillScreen *d)
{
    QStringList c;
    for (int k = 0; k < ChoiceCount; ++k)
        c << d->choice(k)->caption();
    return c;
}

// A drill screen whose target rests past the line with the fall stopped;
// nullptr when it never got there.
DrillScreen *restingPastLine(Game &game, const QString &name)
{
    // The caller has to test the result before using it, as the tests below do with QVERIFY.
    DrillScreen *d = game.open(name);
    return Game::tickPastLine(d) ? d : nullptr;
}

} // namespace

class TestSelectors : public QObject
{
    Q_OBJECT
private slots:
    void letterGroups_data();
    void letterGroups();
    void vowelForms_data();
    void vowelForms();
    void waysOfReachingASelector_data();
    void waysOfReachingASelector();
    void scheduleBandEdges_data();
    void scheduleBandEdges();
    void autoAdvanceWorkedExample();
    void allLettersOfTheVowelScreen_data();
    void allLettersOfTheVowelScreen();
    void clickDuringAutoAdvancePastTheLine_data();
    void clickDuringAutoAdvancePastTheLine();
    void clickAfterAnAnsweredTurn_data();
    void clickAfterAnAnsweredTurn();
    void clickMidFallStepsOnce();
    void sameSelectorClickedTwice_data();
    void sameSelectorClickedTwice();
    void advanceStopsOnStartAndBack();
    void advanceCountPastTheIntegerLimit();
};

void TestSelectors::letterGroups_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("letters");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("caption");
    // Captions are compared to the letter: this one has no space before its number, while the
    // other six have one.
    QTest::newRow("group 1") << 0 << QStringList{"د", "ذ", "ر", "ز"} << QColor(0xC000C0) << "مجموعة1";
    QTest::newRow("group 2") << 1 << QStringList{"ب", "ت", "ث", "ي"} << QColor(0xC00000) << "مجموعة 2";
    QTest::newRow("group 3") << 2 << QStringList{"أ", "ج", "ح", "خ"} << QColor(0x804000) << "مجموعة 3";
    QTest::newRow("group 4") << 3 << QStringList{"س", "ش", "ص", "ض"} << QColor(0x8080FF) << "مجموعة 4";
    QTest::newRow("group 5") << 4 << QStringList{"ط", "ظ", "و", "م"} << QColor(0xFF8000) << "مجموعة 5";
    // The fourth entry is two characters, heh followed by a tatweel, so a choice's caption is not
    // necessarily one QChar long.
    QTest::newRow("group 6") << 5 << QStringList{"ع", "غ", "ن", utf("\u0647\u0640")} << QColor(0x00C000) << "مجموعة 6";
    QTest::newRow("group 7") << 6 << QStringList{"ف", "ق", "ك", "ل"} << QColor(0x808000) << "مجموعة 7";
}

void TestSelectors::letterGroups()
{
    QFETCH(int, index);
    QFETCH(QStringList, letters);
    QFETCH(QColor, color);
    QFETCH(QString, caption);
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmgameB"));
    QCOMPARE(d->selector(index)->caption(), caption);
    // Calls the handler directly, so this test needs neither an active window nor the focus.
    d->selectorClick(index);
    QCOMPARE(choiceCaptions(d), letters);
    for (int k = 0; k < ChoiceCount; ++k) {
        QCOMPARE(d->choice(k)->backColor(), color);
        QCOMPARE(d->choice(k)->foreColor(), QColor(0xFFFFFF));
    }
    // A click on this screen puts the second letter of the group into the target.
    QCOMPARE(d->target()->caption(), letters[1]);
    // The colour is read from the selector at the time.
    d->selector(index)->setBackColor(QColor(0x123456));
    // Focus alone has to load the group again, new colour included; had the colour been remembered
    // from the click, the comparison would fail.
    d->selectorGotFocus(index);
    QCOMPARE(d->choice(2)->backColor(), QColor(0x123456));
}

void TestSelectors::vowelForms_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("letter");
    // Selectors of this screen count from 1 and the array from 0, hence letters[i - 1]. Row 26 is
    // heh with a tatweel, as in the letter groups.
    for (int i = 1; i <= 28; ++i) {
        static const char *letters[] = {"أ", "ب", "ت", "ث", "ج", "ح", "خ", "د", "ذ", "ر", "ز", "س", "ش", "ص",
                                        "ض", "ط", "ظ", "ع", "غ", "ف", "ق", "ك", "ل", "م", "ن",
                                        "\u0647\u0640", "و", "ي"};
        QTest::addRow("selector %d", i) << i << utf(letters[i - 1]);
    }
}

void TestSelectors::vowelForms()
{
    QFETCH(int, index);
    QFETCH(QString, letter);
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmg15"));
    QCOMPARE(d->selector(index)->caption(), letter);
    d->selectorClick(index);
    // Fatha, kasra, damma, sukun, each after the whole letter.
    const QStringList forms{letter + QChar(0x064E), letter + QChar(0x0650), letter + QChar(0x064F),
                            letter + QChar(0x0652)};
    QCOMPARE(choiceCaptions(d), forms);
    // A click shows the last form, the one with sukun.
    QCOMPARE(d->target()->caption(), forms[3]);
    // One fixed colour serves all 28 letters here, unlike the groups, which take theirs from the
    // selector.
    for (int k = 0; k < ChoiceCount; ++k)
        QCOMPARE(d->choice(k)->backColor(), QColor(0x000040));
    // Focus alone loads the same four forms but shows the first, with fatha.
    d->selectorGotFocus(index);
    QCOMPARE(d->target()->caption(), forms[0]);
}

void TestSelectors::waysOfReachingASelector_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("targetChoice"); // -1: empty
    QTest::addColumn<bool>("resets");
    // The three ways that press the selector must end alike, wherever the focus was before. They
    // set both counters to 0 and stop the advance timer; the two rows with focus alone leave them
    // as they are.
    for (const char *how : {"mouse on another", "mouse on focused", "space on focused"}) {
        QTest::addRow("letters, %s", how) << "frmgameB" << 3 << how << 1 << true;
        QTest::addRow("vowels, %s", how) << "frmg15" << 12 << how << 3 << true;
    }
    QTest::newRow("letters, focus alone") << "frmgameB" << 3 << "focus" << -1 << false;
    QTest::newRow("vowels, focus alone") << "frmg15" << 12 << "focus" << 0 << false;
}

void TestSelectors::waysOfReachingASelector()
{
    QFETCH(QString, screen);
    QFETCH(int, index);
    QFETCH(QString, how);
    QFETCH(int, targetChoice);
    QFETCH(bool, resets);
    Game game;
    DrillScreen *d = game.open(screen);
    d->activateWindow();
    // Keys and focus need an active window, so the test waits for it before it sends any.
    QVERIFY(QTest::qWaitForWindowActive(d));
    // Two fall ticks and one advance tick give the counters 2 and 1, different from each other and
    // from 0, so a reset can be told from a counter left alone.
    d->startClick();
    d->fallTimer()->tick();
    d->fallTimer()->tick();
    // Switched on after startClick(), because that stops the advance timer.
    d->advanceTimer()->setEnabled(true);
    d->advanceTimer()->tick();
    Button *s = d->selector(index);
    // In the other cases the selector has the focus before the press. For "focus" this is the
    // whole action, since neither branch below matches it.
    if (how != "mouse on another")
        d->SetFocus(s);
    if (how.startsWith("mouse"))
        QTest::mouseClick(s, Qt::LeftButton);
    else if (how.startsWith("space"))
        QTest::keyClick(s, Qt::Key_Space);
    QCOMPARE(d->focusedButton(), s);
    // -1 stands for an empty target, which is what focusing a letter group leaves behind.
    if (targetChoice < 0)
        QCOMPARE(d->target()->caption(), QString());
    else
        QCOMPARE(d->target()->caption(), d->choice(targetChoice)->caption());
    QCOMPARE(d->fallCounter()->text(), resets ? QStringLiteral("0") : QStringLiteral("2"));
    QCOMPARE(d->advanceCounter()->text(), resets ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(d->advanceTimer()->isEnabled(), !resets);
    // The fall goes on in every case; a selector does not stop it.
    QVERIFY(d->fallTimer()->isEnabled());
}

void TestSelectors::scheduleBandEdges_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("selector");
    // The walk through the letters runs backwards, from selector 6 down to 0.
    QTest::newRow("letters 1") << "frmgameB" << "1" << 6;
    QTest::newRow("letters 7") << "frmgameB" << "7" << 6;
    QTest::newRow("letters 8") << "frmgameB" << "8" << 5;
    QTest::newRow("letters 42") << "frmgameB" << "42" << 1;
    QTest::newRow("letters 43") << "frmgameB" << "43" << 0;
    QTest::newRow("letters 48") << "frmgameB" << "48" << 0;
    // The letters start over after 49 counts: 49 names the same selector as 1, and 57, which is 49
    // + 8, the same as 8.
    QTest::newRow("letters 49") << "frmgameB" << "49" << 6;
    QTest::newRow("letters 57") << "frmgameB" << "57" << 5;
    // A count below zero falls into the first row of the schedule.
    QTest::newRow("letters negative") << "frmgameB" << "-20" << 6;
    QTest::newRow("vowels 0") << "frmg15" << "0" << 2;
    QTest::newRow("vowels 8") << "frmg15" << "8" << 1;
    QTest::newRow("vowels 57") << "frmg15" << "57" << 19;
    QTest::newRow("vowels 176") << "frmg15" << "176" << 28;
    QTest::newRow("vowels 195") << "frmg15" << "195" << 26;
    // The vowels start over after 196 counts, so 196 lands where 0 does.
    QTest::newRow("vowels 196") << "frmg15" << "196" << 2;
}

void TestSelectors::scheduleBandEdges()
{
    QFETCH(QString, screen);
    QFETCH(QString, count);
    QFETCH(int, selector);
    Game game;
    // The target has to be past the line, because elsewhere the advance counter changes without
    // moving the focus.
    DrillScreen *d = restingPastLine(game, screen);
    QVERIFY(d);
    // Start somewhere else so that the focus has to move.
    d->advanceCounter()->setText(QStringLiteral("100000"));
    // Set after the 100000, since writing that count may move the focus as well. The large count
    // also makes sure that the next write changes the text, without which the row for 0 might run
    // nothing. Selector 4 steps in if 3 is the expected one.
    d->SetFocus(d->selector(selector == 3 ? 4 : 3));
    // Writing the count is enough to run the schedule; no timer tick is needed.
    d->advanceCounter()->setText(count);
    QCOMPARE(d->focusedButton(), d->selector(selector));
}

void TestSelectors::autoAdvanceWorkedExample()
{
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmgameB"));
    for (int i = 0; i < 4; ++i)
        d->fallTimer()->tick();
    // The target starts at 60 and each tick adds 907.5: 60 + 4 * 907.5 = 3690.
    QCOMPARE(d->target()->twipsTop(), 3690.0f);
    QCOMPARE(d->fallCounter()->text(), QStringLiteral("4"));
    // The click writes "0" over "4" in the fall counter, which takes one more step, from 3690 to
    // 4597.5. That is past the line, so the ticks below can move the focus.
    d->allLettersButton()->click();
    QCOMPARE(d->target()->twipsTop(), 4597.5f);
    QCOMPARE(d->fallCounter()->text(), QStringLiteral("0"));
    QVERIFY(d->advanceTimer()->isEnabled());
    // Looks at band edges instead of every tick; at 49 the walk is back at its first selector.
    const QMap<int, int> named{{1, 6}, {7, 6}, {8, 5}, {43, 0}, {49, 6}};
    for (int tick = 1; tick <= 49; ++tick) {
        d->advanceTimer()->tick();
        if (named.contains(tick))
            QCOMPARE(d->focusedButton(), d->selector(named[tick]));
    }
    // Moving the focus has loaded the group too: selector 6 holds these four letters.
    QCOMPARE(choiceCaptions(d), (QStringList{"ف", "ق", "ك", "ل"}));
    // Pressing it again resets the fall counter but not the advance counter.
    d->fallTimer()->tick();
    d->allLettersClick();
    QCOMPARE(d->fallCounter()->text(), QStringLiteral("0"));
    QCOMPARE(d->advanceCounter()->text(), QStringLiteral("49"));
}

void TestSelectors::allLettersOfTheVowelScreen_data()
{
    QTest::addColumn<bool>("midFall");
    QTest::addColumn<QList<int>>("focused"); // the selectors whose GotFocus the click runs
    QTest::addColumn<float>("top");
    QTest::newRow("resting past the line: a new turn, then alif") << false << QList<int>{1} << 0.0f;
    QTest::newRow("taken past the line by its first step: beh, then alif")
        << true << QList<int>{2, 1} << 4597.5f;
}

void TestSelectors::allLettersOfTheVowelScreen()
{
    QFETCH(bool, midFall);
    QFETCH(QList<int>, focused);
    QFETCH(float, top);
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmg15"));
    // The two rows differ in where the target stands when the button is pressed, and that decides
    // whether the walk's first selector is visited.
    if (midFall) {
        // At 3690, with the advance counter moved on while the target fell.
        for (int i = 0; i < 4; ++i)
            d->fallTimer()->tick();
        // These ticks count up to 5 but leave the focus alone, since the target is still above the
        // line. The counter is then not "0", so the reset by the click is a real change.
        for (int i = 0; i < 5; ++i)
            d->advanceTimer()->tick();
    } else {
        QVERIFY(Game::tickPastLine(d));
        // Starts far from alif, so that finding the focus on selector 1 after nine ticks shows the
        // walk has moved it there.
        d->SetFocus(d->selector(20));
        for (int i = 0; i < 9; ++i)
            d->advanceTimer()->tick();
    }
    QCOMPARE(d->focusedButton(), d->selector(1));
    QList<int> seen;
    // Connected after the preparation, so that the list holds only the focus changes caused by the
    // click.
    for (int i = 1; i <= 28; ++i)
        connect(d->selector(i), &Button::focusGained, this, [&seen, i] { seen << i; });
    // Resting past the line, "0" into the fall counter starts a new turn and
    // the advance reset finds the target at the top; from 3690 it takes the
    // target past the line, so the advance reset names beh first. The click
    // has put the focus on the button itself, so focusing alif again loads it
    // and shows its fatha form.
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
    // A real mouse click, because the button itself must take the focus; calling the handler would
    // leave it on alif, and focusing alif again would then load nothing.
    QTest::mouseClick(d->allLettersButton(), Qt::LeftButton);
    QCOMPARE(seen, focused);
    QCOMPARE(d->target()->twipsTop(), top);
    QCOMPARE(d->fallCounter()->text(), QStringLiteral("0"));
    QCOMPARE(d->advanceCounter()->text(), QStringLiteral("0"));
    QCOMPARE(d->focusedButton(), d->selector(1));
    QCOMPARE(d->target()->caption(), utf("\u0623\u064E"));
    // The same click that sets the advance counter to 0 leaves its timer running.
    QVERIFY(d->advanceTimer()->isEnabled());
}

void TestSelectors::clickDuringAutoAdvancePastTheLine_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("focusRests");
    QTest::addColumn<QString>("target");
    // Selector 2 is clicked and its second letter is shown, while the focus ends on selector 6,
    // the first of the walk.
    QTest::newRow("letters") << "frmgameB" << 2 << 6 << "ج";
    // Clicking selector 9 shows its sukun form, while the focus ends on selector 2.
    QTest::newRow("vowels") << "frmg15" << 9 << 2 << utf("\u0630\u0652");
}

void TestSelectors::clickDuringAutoAdvancePastTheLine()
{
    QFETCH(QString, screen);
    QFETCH(int, clicked);
    QFETCH(int, focusRests);
    QFETCH(QString, target);
    Game game;
    DrillScreen *d = game.open(screen);
    // At 3690 the click's own step 1 takes the target past the line, so its
    // step 2 finds it there and moves the focus to the schedule's first row.
    for (int i = 0; i < 4; ++i)
        d->fallTimer()->tick();
    // Switched on by hand instead of through the button for all letters, whose click would reset
    // the fall counter and move the target.
    d->advanceTimer()->setEnabled(true);
    for (int i = 0; i < 10; ++i)
        d->advanceTimer()->tick();
    QCOMPARE(d->advanceCounter()->text(), QStringLiteral("10"));
    // Moves the target from 3690 to 4597.5, then writes "0" over "10". The focus this moves loads
    // other material for a moment; the clicked selector's own must be loaded last, as the captions
    // below show.
    d->selectorClick(clicked);
    QCOMPARE(d->focusedButton(), d->selector(focusRests));
    QCOMPARE(d->target()->caption(), target);
    // Compares the bare letter, because on the vowel screen the second choice carries a different
    // mark from the target's.
    QCOMPARE(d->choice(1)->caption().left(1), target.left(1));
    QVERIFY(!d->advanceTimer()->isEnabled());
    QCOMPARE(d->advanceCounter()->text(), QStringLiteral("0"));
}

void TestSelectors::clickAfterAnAnsweredTurn_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<float>("top"); // where the answered target stands at the click
    QTest::addColumn<float>("topAfter");
    QTest::addColumn<bool>("newTurn");
    for (const char *screen : {"frmgameB", "frmg15"}) {
        // Still above the line, so the click takes an ordinary step: 967.5 + 907.5 = 1875. The
        // answered turn goes on with its target hidden and its choices locked.
        QTest::addRow("%s, mid fall: the lock stays", screen) << screen << 967.5f << 1875.0f << false;
        // Exactly at 4500 already counts as having arrived, so the click starts a new turn at 0.
        QTest::addRow("%s, at the line: a new open turn", screen) << screen << 4500.0f << 0.0f << true;
        QTest::addRow("%s, past the line: a new open turn", screen) << screen << 4597.5f << 0.0f << true;
    }
}

void TestSelectors::clickAfterAnAnsweredTurn()
{
    QFETCH(QString, screen);
    QFETCH(float, top);
    QFETCH(float, topAfter);
    QFETCH(bool, newTurn);
    Game game;
    DrillScreen *d = game.open(screen);
    // Brings the fall counter to 1. Without it the click would write "0" over "0", and neither a
    // step nor a new turn would follow.
    d->fallTimer()->tick();
    d->AnswerCheck(0);
    // Puts the target in place directly, so the fall counter keeps its 1 whatever the height.
    d->target()->setTwipsTop(top);
    // Counted from firstSelector, because one screen numbers its selectors from 0 and the other
    // from 1.
    d->selectorClick(d->profile().firstSelector + 4);
    QCOMPARE(d->target()->twipsTop(), topAfter);
    // The hidden target and the locked choices go together: both stay after a step and both are
    // undone by a new turn.
    QCOMPARE(d->target()->isHidden(), !newTurn);
    for (int k = 0; k < ChoiceCount; ++k)
        QCOMPARE(d->choice(k)->isEnabled(), newTurn);
    QCOMPARE(d->target()->caption(), d->choice(d->profile().clickTargetChoice)->caption());
}

void TestSelectors::clickMidFallStepsOnce()
{
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmgameB"));
    // From 60 the fifth tick reaches 4597.5, past the line. The sixth starts the new turn at 0 and
    // the seventh brings the target to 907.5.
    QVERIFY(Game::tickPastLine(d));
    d->fallTimer()->tick(); // new turn at "6"
    d->fallTimer()->tick();
    QCOMPARE(d->target()->twipsTop(), 907.5f);
    // Writes "0" over "7" and so takes exactly one step, 907.5 + 907.5 = 1815.
    d->selectorClick(4);
    QCOMPARE(d->target()->twipsTop(), 1815.0f);
    QCOMPARE(d->target()->caption(), utf("ظ"));
    // Clicking it again: "0" over "0" changes nothing and runs nothing.
    d->selectorClick(4);
    QCOMPARE(d->target()->twipsTop(), 1815.0f);
}

void TestSelectors::sameSelectorClickedTwice_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("selector");
    QTest::addColumn<int>("fallTicks"); // between the two clicks
    QTest::addColumn<int>("advanceTicks");
    QTest::addColumn<float>("top"); // after the second click
    QTest::addColumn<int>("focusRests");
    // On a screen just opened both counters read "0", so neither click moves anything: the target
    // stays at its starting 60.
    QTest::newRow("letters, no counter moved on: nothing runs") << "frmgameB" << 4 << 0 << 0 << 60.0f << 0;
    // Two ticks bring the target to 60 + 2 * 907.5 = 1875, and the second click's step takes it to
    // 2782.5.
    QTest::newRow("letters, the fall counter moved on: one more step")
        << "frmgameB" << 4 << 2 << 0 << 2782.5f << 0;
    QTest::newRow("vowels, the fall counter moved on: one more step") << "frmg15" << 9 << 2 << 0 << 2782.5f << 1;
    // From 3690 the fall counter's step takes the target past the line, so
    // the advance counter's reset moves the focus to the schedule's first row.
    QTest::newRow("letters, both moved on: the walk's first group takes the focus")
        << "frmgameB" << 2 << 4 << 2 << 4597.5f << 6;
    QTest::newRow("vowels, both moved on: beh takes the focus") << "frmg15" << 9 << 4 << 2 << 4597.5f << 2;
}

void TestSelectors::sameSelectorClickedTwice()
{
    QFETCH(QString, screen);
    QFETCH(int, selector);
    QFETCH(int, fallTicks);
    QFETCH(int, advanceTicks);
    QFETCH(float, top);
    QFETCH(int, focusRests);
    Game game;
    DrillScreen *d = game.open(screen);
    // The handler does not give the selector the focus, which is why focusRests is 0 or 1, the
    // selector focused on opening, unless the walk takes it.
    d->selectorClick(selector);
    // Choices, colour and target are remembered from the first click. The second must leave the
    // same, even in the rows where the walk's focus loads other material on the way.
    const QStringList choices = choiceCaptions(d);
    const QColor color = d->choice(0)->backColor();
    const QString target = d->target()->caption();
    for (int i = 0; i < fallTicks; ++i)
        d->fallTimer()->tick();
    for (int i = 0; i < advanceTicks; ++i)
        d->advanceTimer()->tick();
    d->selectorClick(selector);
    QCOMPARE(d->target()->twipsTop(), top);
    QCOMPARE(d->focusedButton(), d->selector(focusRests));
    QCOMPARE(choiceCaptions(d), choices);
    QCOMPARE(d->choice(0)->backColor(), color);
    QCOMPARE(d->target()->caption(), target);
    QCOMPARE(d->fallCounter()->text(), QStringLiteral("0"));
    QCOMPARE(d->advanceCounter()->text(), QStringLiteral("0"));
    // Selecting by hand ends the walk, whether or not it was running.
    QVERIFY(!d->advanceTimer()->isEnabled());
}

void TestSelectors::advanceStopsOnStartAndBack()
{
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmg15"));
    // Starts the advance timer, so that the stop below is a real change.
    d->allLettersClick();
    d->startClick();
    QVERIFY(!d->advanceTimer()->isEnabled());
    // Started again, because startClick() has just stopped it and going back has to be tested with
    // a running timer too.
    d->allLettersClick();
    d->backClick();
    QVERIFY(!d->advanceTimer()->isEnabled());
}

void TestSelectors::advanceCountPastTheIntegerLimit()
{
    Game game;
    DrillScreen *d = restingPastLine(game, QStringLiteral("frmg15"));
    QVERIFY(d);
    // 2147483647 mod 196 = 43: the seventh band, "خ"; then 2^32 + 5 mod 196 = 93.
    d->advanceCounter()->setText(QStringLiteral("2147483646"));
    // Takes the count to 2147483647, the largest value a 32-bit int can hold.
    d->advanceTimer()->tick();
    QCOMPARE(d->focusedButton(), d->selector(7));
    // The next tick must go on to 2147483648 instead of turning negative or stopping at the limit.
    d->advanceTimer()->tick();
    QCOMPARE(d->advanceCounter()->text(), QStringLiteral("2147483648"));
    // Cut down to 32 bits this count would be 5, not the full number with its remainder of 93, so
    // the expected selector shows that no digits were lost.
    d->advanceCounter()->setText(QStringLiteral("4294967301"));
    QCOMPARE(d->focusedButton(), d->selector(13));
}

QTEST_MAIN(TestSelectors)
#include "tst_selectors.moc"
