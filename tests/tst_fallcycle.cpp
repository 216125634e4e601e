// The falling target on both drill screens: steps, new turns, start, speeds.
#include "gamefixture.h"

#include <QTest>

// Drives the drill screens by ticking their timers by hand and compares the target's position,
// caption and visibility with exact expected values. A tick of the fall timer adds one to the
// counter, and the change of its text runs the step: the target drops 907.5 twips, or, once its
// top has reached 4500, returns to 0 as a new turn whose choice depends on the count modulo 7.
// Each test opens its own Game, so the counts and positions it expects start from a fresh screen.
// Most slots run once for each screen named in their rows.
class TestFallCycle : public QObject
{
    Q_OBJECT
private slots:
    void firstTwelveTicks_data();
    void firstTwelveTicks();
    void sevenTurnsPickTheirChoices_data();
    void sevenTurnsPickTheirChoices();
    void startTogglesAndTakesChoiceTwo_data();
    void startTogglesAndTakesChoiceTwo();
    void speedSetsIntervalsOnly_data();
    void speedSetsIntervalsOnly();
    void writingZeroRunsFallStep_data();
    void writingZeroRunsFallStep();
    void topOfExactly4500StartsNewTurn();
    void hiddenTargetKeepsFalling();
    void countPastTheIntegerLimitKeepsPicking_data();
    void countPastTheIntegerLimitKeepsPicking();
    void screensKeepSeparateFalls();
};

// Has to be called before a slot adds its other columns, since a row's values are matched to the
// columns in the order these were added and the screen's name comes first.
static void screensColumn()
{
    QTest::addColumn<QString>("screen");
}

void TestFallCycle::firstTwelveTicks_data()
{
    screensColumn();
    QTest::newRow("letters") << "frmgameB";
    QTest::newRow("vowels") << "frmg15";
}

void TestFallCycle::firstTwelveTicks()
{
    QFETCH(QString, screen);
    Game game;
    DrillScreen *d = game.open(screen);
    QCOMPARE(d->target()->twipsTop(), 60.0f);
    QCOMPARE(d->target()->twipsHeight(), 1815.0f);
    d->startClick();
    // Starting puts up choice 2 at once, without a step: the first tick below still counts from
    // 60.
    QCOMPARE(d->target()->caption(), d->choice(2)->caption());

    struct Step { const char *counter; float top; };
    // A step is half the target's height, 1815 / 2 = 907.5. From 60 five steps reach 4597.5, past
    // 4500, so the sixth tick wraps to 0. From 0 five steps reach 4537.5, so the next fall takes
    // six ticks as well. All these values are halves, which a float holds exactly.
    const Step steps[] = {{"1", 967.5f}, {"2", 1875}, {"3", 2782.5f}, {"4", 3690}, {"5", 4597.5f},
                          {"6", 0}, {"7", 907.5f}, {"8", 1815}, {"9", 2722.5f}, {"10", 3630},
                          {"11", 4537.5f}, {"12", 0}};
    for (const Step &s : steps) {
        d->fallTimer()->tick();
        QCOMPARE(d->fallCounter()->text(), QString::fromLatin1(s.counter));
        QCOMPARE(d->target()->twipsTop(), s.top);
    }
}

void TestFallCycle::sevenTurnsPickTheirChoices_data()
{
    screensColumn();
    QTest::addColumn<QList<int>>("picks");
    // Listed in the order the turns come, not by remainder: turns fall on counts 6, 12, 18 and so
    // on to 42, whose remainders by 7 are 6, 5, 4, 3, 2, 1, 0. The first entry is thus the choice
    // for remainder 6 and the last that for 0.
    QTest::newRow("letters") << "frmgameB" << QList<int>{3, 3, 0, 1, 0, 1, 2};
    QTest::newRow("vowels") << "frmg15" << QList<int>{2, 3, 0, 1, 0, 2, 1};
}

void TestFallCycle::sevenTurnsPickTheirChoices()
{
    QFETCH(QString, screen);
    QFETCH(QList<int>, picks);
    Game game;
    DrillScreen *d = game.open(screen);
    // The first selector's choices are four different captions.
    for (int round = 0; round < 2; ++round) {
        // Six and seven share no factor, so seven turns meet each remainder once and the second
        // round, counts 48 to 84, repeats the picks of the first.
        for (int turn = 0; turn < 7; ++turn) {
            const int before = d->fallCounter()->text().toInt();
            QVERIFY(Game::tickToNewTurn(d));
            QCOMPARE(d->fallCounter()->text().toInt(), before + 6);
            QCOMPARE(d->target()->caption(), d->choice(picks[turn])->caption());
        }
    }
    QCOMPARE(d->fallCounter()->text(), QStringLiteral("84"));
}

void TestFallCycle::startTogglesAndTakesChoiceTwo_data()
{
    screensColumn();
    QTest::newRow("letters") << "frmgameB";
    QTest::newRow("vowels") << "frmg15";
}

void TestFallCycle::startTogglesAndTakesChoiceTwo()
{
    QFETCH(QString, screen);
    Game game;
    DrillScreen *d = game.open(screen);
    // Sets the advance timer going, so that the checks below can show that the start button stops
    // it, both when it starts the fall and when it stops it.
    d->allLettersClick();
    QVERIFY(d->advanceTimer()->isEnabled());
    for (int i = 0; i < 3; ++i)
        d->fallTimer()->tick();
    // Blanked and hidden so that the caption found after the click can only have been put there by
    // it, and so that a click which showed the target would be noticed.
    d->target()->setCaption(QString());
    d->target()->hide();

    d->startClick();
    QVERIFY(d->fallTimer()->isEnabled());
    QVERIFY(!d->advanceTimer()->isEnabled());
    QCOMPARE(d->startButton()->caption(), utf(captions::Stop));
    QCOMPARE(d->target()->caption(), d->choice(2)->caption());

    d->allLettersClick();
    d->target()->setCaption(QString());
    const float top = d->target()->twipsTop();
    const QString counter = d->fallCounter()->text();
    d->startClick();
    QVERIFY(!d->fallTimer()->isEnabled());
    QVERIFY(!d->advanceTimer()->isEnabled());
    QCOMPARE(d->startButton()->caption(), utf(captions::Resume));
    QCOMPARE(d->target()->caption(), d->choice(2)->caption());
    // Start neither moves, shows nor resets anything.
    QCOMPARE(d->target()->twipsTop(), top);
    QVERIFY(d->target()->isHidden());
    QCOMPARE(d->fallCounter()->text(), counter);
}

void TestFallCycle::speedSetsIntervalsOnly_data()
{
    screensColumn();
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("fall");
    QTest::addColumn<int>("advance");
    // On the letter screen only the fall interval differs between the presets and the advance
    // interval stays at 1000; on the vowel screen both change together. The same button index also
    // means a different speed on each screen.
    QTest::newRow("letters Command6 fast") << "frmgameB" << 0 << 200 << 1000;
    QTest::newRow("letters Command7 slow") << "frmgameB" << 1 << 1000 << 1000;
    QTest::newRow("letters Command8 medium") << "frmgameB" << 2 << 600 << 1000;
    QTest::newRow("vowels Command6 slow") << "frmg15" << 0 << 1000 << 1000;
    QTest::newRow("vowels Command7 medium") << "frmg15" << 1 << 500 << 500;
    QTest::newRow("vowels Command8 fast") << "frmg15" << 2 << 250 << 250;
}

void TestFallCycle::speedSetsIntervalsOnly()
{
    QFETCH(QString, screen);
    QFETCH(int, preset);
    QFETCH(int, fall);
    QFETCH(int, advance);
    Game game;
    DrillScreen *d = game.open(screen);
    // Start from another speed so that every row changes something.
    d->speedClick((preset + 1) % 3);
    d->speedButton(preset)->click();
    QCOMPARE(d->fallTimer()->interval(), fall);
    QCOMPARE(d->advanceTimer()->interval(), advance);
    QVERIFY(!d->fallTimer()->isEnabled());
    QVERIFY(!d->advanceTimer()->isEnabled());
    d->startClick();
    // Pressed again while falling: a change of speed must not stop a running timer, just as it did
    // not start a stopped one above.
    d->speedButton(preset)->click();
    QVERIFY(d->fallTimer()->isEnabled());
    QCOMPARE(d->fallTimer()->interval(), fall);
}

void TestFallCycle::writingZeroRunsFallStep_data()
{
    screensColumn();
    QTest::addColumn<int>("ticks");
    // The rows need the f suffix, because Qt Test checks each value against the column's exact
    // type and a plain 2782.5 is a double.
    QTest::addColumn<float>("topAfter");
    QTest::addColumn<int>("pick");
    // Two ticks bring the top to 60 + 2 * 907.5 = 1875, and the write adds one step, giving
    // 2782.5. A pick of -1 stands for no new turn.
    QTest::newRow("letters, above the line: one more step") << "frmgameB" << 2 << 2782.5f << -1;
    // Five ticks bring the top to 4597.5, so the write begins a turn. Its remainder is that of the
    // 0 just written, not of the 6 a tick would have counted.
    QTest::newRow("letters, past the line: new turn, choice 2") << "frmgameB" << 5 << 0.0f << 2;
    QTest::newRow("vowels, above the line: one more step") << "frmg15" << 2 << 2782.5f << -1;
    QTest::newRow("vowels, past the line: new turn, choice 1") << "frmg15" << 5 << 0.0f << 1;
}

void TestFallCycle::writingZeroRunsFallStep()
{
    QFETCH(QString, screen);
    QFETCH(int, ticks);
    QFETCH(float, topAfter);
    QFETCH(int, pick);
    Game game;
    DrillScreen *d = game.open(screen);
    for (int i = 0; i < ticks; ++i)
        d->fallTimer()->tick();
    // Hidden and disabled beforehand, so that a new turn is told from a plain step by its undoing
    // both.
    d->target()->hide();
    d->choice(0)->setEnabled(false);
    d->fallCounter()->setText(QStringLiteral("0"));
    QCOMPARE(d->target()->twipsTop(), topAfter);
    if (pick >= 0) {
        QCOMPARE(d->target()->caption(), d->choice(pick)->caption());
        QVERIFY(!d->target()->isHidden());
        QVERIFY(d->choice(0)->isEnabled());
    } else {
        QVERIFY(d->target()->isHidden());
    }
    // Writing "0" over "0" changes nothing and so runs nothing.
    d->fallCounter()->setText(QStringLiteral("0"));
    QCOMPARE(d->target()->twipsTop(), topAfter);
}

void TestFallCycle::topOfExactly4500StartsNewTurn()
{
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmgameB"));
    // The two timers differ at the boundary: a top of exactly 4500 is enough for the fall to begin
    // a turn, but not for the advance to move the focus.
    d->target()->setTwipsTop(4500.0f);
    const QString before = d->focusedButton()->caption();
    d->advanceTimer()->tick(); // AdvanceStep acts only past 4500
    QCOMPARE(d->focusedButton()->caption(), before);
    d->fallTimer()->tick();
    QCOMPARE(d->target()->twipsTop(), 0.0f);
}

void TestFallCycle::hiddenTargetKeepsFalling()
{
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmg15"));
    d->fallTimer()->tick();
    d->AnswerCheck(0);
    QVERIFY(d->target()->isHidden());
    d->fallTimer()->tick();
    // The answer hides the target without halting or resetting its fall: 60, then 967.5 before the
    // answer and 1875 after it. Only the next turn brings it back into view.
    QCOMPARE(d->target()->twipsTop(), 1875.0f);
    QVERIFY(Game::tickToNewTurn(d));
    QVERIFY(!d->target()->isHidden());
    for (int k = 0; k < 4; ++k)
        QVERIFY(d->choice(k)->isEnabled());
}

void TestFallCycle::countPastTheIntegerLimitKeepsPicking_data()
{
    screensColumn();
    QTest::newRow("letters") << "frmgameB";
    QTest::newRow("vowels") << "frmg15";
}

void TestFallCycle::countPastTheIntegerLimitKeepsPicking()
{
    QFETCH(QString, screen);
    Game game;
    DrillScreen *d = game.open(screen);
    const auto &pick = d->profile().pickTable;
    // Rest the target past the line, then set the count just below the limit.
    QVERIFY(Game::tickPastLine(d));
    // Writing the text runs a step at once, and with the target past the line that step is a new
    // turn. The top is then 0, so each later turn is six ticks away and the first of them carries
    // the count over 2147483647.
    d->fallCounter()->setText(QStringLiteral("2147483645")); // a new turn at r = 2147483645 mod 7 = 6
    QCOMPARE(d->target()->caption(), d->choice(pick[6])->caption());
    QVERIFY(Game::tickToNewTurn(d)); // 2147483651 mod 7 = 5
    QCOMPARE(d->fallCounter()->text(), QStringLiteral("2147483651"));
    QCOMPARE(d->target()->caption(), d->choice(pick[5])->caption());
    QVERIFY(Game::tickToNewTurn(d)); // 2147483657 mod 7 = 4
    QCOMPARE(d->target()->caption(), d->choice(pick[4])->caption());
}

void TestFallCycle::screensKeepSeparateFalls()
{
    Game game;
    DrillScreen *b = game.open(QStringLiteral("frmgameB"));
    DrillScreen *v = game.open(QStringLiteral("frmg15"));
    b->startClick();
    b->fallTimer()->tick();
    b->speedClick(0);
    QCOMPARE(v->fallCounter()->text(), QStringLiteral("0"));
    QCOMPARE(v->target()->twipsTop(), 60.0f);
    QVERIFY(!v->fallTimer()->isEnabled());
    QCOMPARE(v->fallTimer()->interval(), 1000);
}

QTEST_MAIN(TestFallCycle)
#include "tst_fallcycle.moc"
