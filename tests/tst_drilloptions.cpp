// The engine's gentler options, each against the drills' own behaviour:
// try again, wait for me, help after a mistake, and shuffled turns.
#include "gamefixture.h"

#include <QTest>

#include <map>
#include <memory>

namespace {

enum Speed { Fast = 0, Slow = 1, Medium = 2 }; // the letters drill's speed buttons

// The letters drill's engine under a profile with some options turned on,
// its first group loaded and a turn begun.
struct Drill
{
    FormRuntime runtime;
    std::unique_ptr<DrillScreen> d;

    explicit Drill(const DrillProfile &profile, Speed speed = Slow, quint32 seed = 1)
        : d(std::make_unique<DrillScreen>(runtime, frmgameB::windowRow(), frmgameB::layout(), profile))
    {
        d->spacedOrder().reseed(seed);
        d->selectorClick(1);
        d->speedClick(speed);
        d->startClick();
    }

    int choiceWith(bool right) const
    {
        for (int k = 0; k < ChoiceCount; ++k)
            if ((d->choice(k)->caption() == d->target()->caption()) == right)
                return k;
        return -1;
    }
    bool open() const
    {
        for (int k = 0; k < ChoiceCount; ++k)
            if (!d->choice(k)->isEnabled())
                return false;
        return true;
    }
};

DrillProfile with(bool tryAgain, bool help, WaitForAnswer wait = WaitForAnswer::Never, bool shuffled = false)
{
    DrillProfile p = frmgameB::drillProfile();
    p.tryAgain = tryAgain;
    p.help = help;
    p.waitForMe = wait;
    p.shuffled = shuffled;
    return p;
}

} // namespace

class TestDrillOptions : public QObject
{
    Q_OBJECT
private slots:
    void wrongAnswerLeavesTurnAsAsked_data();
    void wrongAnswerLeavesTurnAsAsked();
    void waitingHoldsTargetAboveChoices_data();
    void waitingHoldsTargetAboveChoices();
    void answerEndsTheWait();
    void shuffledTurnsMoveChoicesAndRepeat_data();
    void shuffledTurnsMoveChoicesAndRepeat();
    void spacedOrderNeverThreeRunning_data();
    void spacedOrderNeverThreeRunning();
    void spacedOrderFavoursMissedLetters();
    void spacedOrderCoversTheSetAndKeepsToAllowed();
    void missedTurnCountsAgainstTheLetter();
};

void TestDrillOptions::wrongAnswerLeavesTurnAsAsked_data()
{
    QTest::addColumn<bool>("tryAgain");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("targetShown");
    QTest::addColumn<bool>("open");
    QTest::newRow("drills' own: hidden and locked") << false << false << false << false;
    QTest::newRow("try again: the turn stays open") << true << false << true << true;
    QTest::newRow("help: target in sight, locked") << false << true << true << false;
    QTest::newRow("try again with help") << true << true << true << true;
}

// A wrong answer counts a try and takes a piece whatever the options; what
// the turn does next is theirs. A second click then counts only if open.
void TestDrillOptions::wrongAnswerLeavesTurnAsAsked()
{
    QFETCH(bool, tryAgain);
    QFETCH(bool, help);
    QFETCH(bool, targetShown);
    QFETCH(bool, open);
    Drill drill(with(tryAgain, help));
    DrillScreen *d = drill.d.get();
    QVERIFY(Game::tickToNewTurn(d));
    d->starBoard().RevealPiece();
    QSignalSpy shown(d, &DrillScreen::rightChoiceShown);

    const int right = drill.choiceWith(true);
    QTest::mouseClick(d->choice(drill.choiceWith(false)), Qt::LeftButton);
    QCOMPARE(d->triesCounter()->text(), QStringLiteral("1"));
    QCOMPARE(d->rightCounter()->text(), QStringLiteral("0"));
    QVERIFY(d->control<Picture>("Image1", 0)->isHidden());
    QCOMPARE(!d->target()->isHidden(), targetShown);
    QCOMPARE(drill.open(), open);
    QCOMPARE(shown.size(), help ? 1 : 0);
    if (help)
        QCOMPARE(shown.first().first().toInt(), right);

    QTest::mouseClick(d->choice(right), Qt::LeftButton);
    QCOMPARE(d->triesCounter()->text(), open ? QStringLiteral("2") : QStringLiteral("1"));
    QCOMPARE(d->rightCounter()->text(), open ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(d->target()->isHidden(), open || !targetShown);
    QVERIFY(!drill.open());
    QCOMPARE(shown.size(), help ? 1 : 0); // the right answer asks for no help
}

void TestDrillOptions::waitingHoldsTargetAboveChoices_data()
{
    QTest::addColumn<int>("wait");
    QTest::addColumn<int>("speed");
    QTest::addColumn<bool>("holds");
    const int never = int(WaitForAnswer::Never), slowest = int(WaitForAnswer::SlowestSpeed),
              always = int(WaitForAnswer::Always);
    QTest::newRow("never, slow") << never << int(Slow) << false;
    QTest::newRow("slowest speed, slow") << slowest << int(Slow) << true;
    QTest::newRow("slowest speed, medium") << slowest << int(Medium) << false;
    QTest::newRow("slowest speed, fast") << slowest << int(Fast) << false;
    QTest::newRow("always, fast") << always << int(Fast) << true;
}

void TestDrillOptions::waitingHoldsTargetAboveChoices()
{
    QFETCH(int, wait);
    QFETCH(int, speed);
    QFETCH(bool, holds);
    // The start's own target is the first turn.
    Drill drill(with(false, false, WaitForAnswer(wait)), Speed(speed));
    DrillScreen *d = drill.d.get();
    QCOMPARE(d->holdsTarget(), holds);
    QSignalSpy began(d, &DrillScreen::turnBegan);
    for (int i = 0; i < 3 * Game::GiveUpAfter; ++i)
        d->fallTimer()->tick();
    QCOMPARE(began.isEmpty(), holds);
    if (holds) {
        // Still in sight and clickable, its foot above the choices' tops.
        QVERIFY(!d->target()->isHidden());
        QVERIFY(drill.open());
        QVERIFY(d->target()->twipsTop() + d->target()->twipsHeight() <= d->choice(0)->twipsTop());
        // Past the bottom line never, so the walk through the groups waits too.
        QVERIFY(d->target()->twipsTop() < BottomLine);
    }
}

// The next turn comes soon after the answer, right or wrong; trying again, a
// wrong answer keeps the wait.
void TestDrillOptions::answerEndsTheWait()
{
    for (const bool tryAgain : {false, true}) {
        Drill drill(with(tryAgain, false, WaitForAnswer::Always));
        DrillScreen *d = drill.d.get();
        for (int i = 0; i < Game::GiveUpAfter; ++i)
            d->fallTimer()->tick();
        QTest::mouseClick(d->choice(drill.choiceWith(false)), Qt::LeftButton);
        QSignalSpy began(d, &DrillScreen::turnBegan);
        for (int i = 0; i < Game::GiveUpAfter; ++i)
            d->fallTimer()->tick();
        QCOMPARE(began.isEmpty(), tryAgain);
        if (tryAgain) {
            QTest::mouseClick(d->choice(drill.choiceWith(true)), Qt::LeftButton);
            // Two ticks: to the bottom line, then the new turn.
            d->fallTimer()->tick();
            d->fallTimer()->tick();
            QCOMPARE(began.size(), 1);
        }
    }
}

void TestDrillOptions::shuffledTurnsMoveChoicesAndRepeat_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 77") << 77u;
}

// The choices move but stay the group's four; the same seed gives the same
// turns, so a test or a bug report can replay them.
void TestDrillOptions::shuffledTurnsMoveChoicesAndRepeat()
{
    QFETCH(quint32, seed);
    auto play = [seed](QStringList &targets) {
        Drill drill(with(false, false, WaitForAnswer::Never, true), Slow, seed);
        DrillScreen *d = drill.d.get();
        QStringList loaded;
        for (int k = 0; k < ChoiceCount; ++k)
            loaded << d->choice(k)->caption();
        int moved = 0;
        for (int turn = 0; turn < 12; ++turn) {
            if (!Game::tickToNewTurn(d))
                return false;
            QStringList now;
            for (int k = 0; k < ChoiceCount; ++k)
                now << d->choice(k)->caption();
            moved += now != loaded;
            targets << d->target()->caption();
            QStringList sortedNow = now, sortedLoaded = loaded;
            sortedNow.sort();
            sortedLoaded.sort();
            if (sortedNow != sortedLoaded || !now.contains(targets.last()))
                return false;
            loaded = now;
        }
        return moved >= 8;
    };
    QStringList first, second;
    QVERIFY(play(first));
    QVERIFY(play(second));
    QCOMPARE(first, second);
}

void TestDrillOptions::spacedOrderNeverThreeRunning_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("missed");
    QTest::newRow("four, none missed") << QStringList{"ب", "ت", "ث", "ي"} << QString();
    QTest::newRow("four, one missed always") << QStringList{"ب", "ت", "ث", "ي"} << QStringLiteral("ث");
    QTest::newRow("two, one missed always") << QStringList{"د", "ذ"} << QStringLiteral("ذ");
}

void TestDrillOptions::spacedOrderNeverThreeRunning()
{
    QFETCH(QStringList, captions);
    QFETCH(QString, missed);
    for (quint32 seed = 1; seed <= 20; ++seed) {
        SpacedOrder order(seed);
        QString last, beforeLast;
        for (int turn = 0; turn < 300; ++turn) {
            const QString pick = captions.value(order.next(captions));
            QVERIFY2(!(pick == last && last == beforeLast), qPrintable(QStringLiteral("seed %1 turn %2").arg(seed).arg(turn)));
            order.answered(pick, pick != missed);
            beforeLast = last;
            last = pick;
        }
    }
}

// A letter always missed comes up clearly more often than a letter always
// known; with nothing missed the four come up about evenly.
void TestDrillOptions::spacedOrderFavoursMissedLetters()
{
    const QStringList captions{"ب", "ت", "ث", "ي"};
    for (const bool withMiss : {false, true}) {
        SpacedOrder order(5);
        std::map<QString, int> count;
        constexpr int Turns = 2000;
        for (int turn = 0; turn < Turns; ++turn) {
            const QString pick = captions[order.next(captions)];
            ++count[pick];
            order.answered(pick, !(withMiss && pick == captions[2]));
        }
        const double evenShare = Turns / 4.0;
        if (withMiss) {
            QVERIFY2(count[captions[2]] > 1.6 * evenShare, qPrintable(QString::number(count[captions[2]])));
        } else {
            for (const QString &c : captions)
                QVERIFY2(count[c] > 0.75 * evenShare && count[c] < 1.25 * evenShare, qPrintable(c));
        }
    }
}

// Every letter comes up soon, and a letter not among the allowed never, as
// long as one of the choices is allowed.
void TestDrillOptions::spacedOrderCoversTheSetAndKeepsToAllowed()
{
    const QStringList captions{"س", "ش", "ص", "ض"};
    for (quint32 seed = 1; seed <= 50; ++seed) {
        SpacedOrder order(seed);
        QSet<QString> seen;
        for (int turn = 0; turn < 16; ++turn)
            seen.insert(captions[order.next(captions)]);
        QCOMPARE(seen.size(), captions.size());

        order.setAllowed({"ش", "ض", "ب"});
        for (int turn = 0; turn < 50; ++turn) {
            const QString pick = captions[order.next(captions)];
            QVERIFY(pick == captions[1] || pick == captions[3]);
        }
        order.setAllowed({"ب"});
        QVERIFY(order.next(captions) >= 0);
    }
}

// A shuffled turn that ends unanswered is a miss of its target; a turn
// answered right is not.
void TestDrillOptions::missedTurnCountsAgainstTheLetter()
{
    Drill drill(with(false, false, WaitForAnswer::Never, true));
    DrillScreen *d = drill.d.get();
    QVERIFY(Game::tickToNewTurn(d));
    const QString let = d->target()->caption();
    const int missedBefore = d->spacedOrder().misses(let);
    QVERIFY(Game::tickToNewTurn(d));
    QCOMPARE(d->spacedOrder().misses(let), missedBefore + 2);
    const QString answered = d->target()->caption();
    const int before = d->spacedOrder().misses(answered);
    QTest::mouseClick(d->choice(drill.choiceWith(true)), Qt::LeftButton);
    QVERIFY(Game::tickToNewTurn(d));
    QCOMPARE(d->spacedOrder().misses(answered), std::max(0, before - 1));
}

QTEST_MAIN(TestDrillOptions)
#include "tst_drilloptions.moc"
