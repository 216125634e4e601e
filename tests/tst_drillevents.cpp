// What a drill tells its watchers: a turn began, an answer was checked, the
// fall was started or stopped; each once, with the screen already as the
// handler leaves it, and nothing for the events that did none of these.
#include "gamefixture.h"

#include <QTest>

namespace {

// Every signal a drill raised, in order, with the state seen when it came.
struct Heard
{
    QStringList lines;

    explicit Heard(DrillScreen *d)
    {
        QObject::connect(d, &DrillScreen::turnBegan, [this, d](const QString &target) {
            // Raised once the turn is set up: at the top, shown, unlocked.
            lines << QStringLiteral("turn %1 top=%2 shown=%3 unlocked=%4")
                         .arg(target)
                         .arg(d->target()->twipsTop())
                         .arg(d->target()->isVisibleTo(d))
                         .arg(d->choice(0)->isEnabled());
        });
        QObject::connect(d, &DrillScreen::answerChecked,
                         [this, d](const QString &target, const QString &clicked, bool right) {
                             // Raised once counted and rewarded.
                             lines << QStringLiteral("answer %1 %2 %3 right=%4 tries=%5 pieces=%6")
                                          .arg(target, clicked, right ? "right" : "wrong",
                                               d->rightCounter()->text(), d->triesCounter()->text())
                                          .arg(d->starBoard().shownCount());
                         });
        QObject::connect(d, &DrillScreen::materialLoaded, [this, d](const QString &material) {
            // Raised once the choices are loaded and the target picked.
            lines << QStringLiteral("loaded %1 choices=%2 target=%3")
                         .arg(material, d->choice(0)->caption() + d->choice(3)->caption(), d->target()->caption());
        });
        QObject::connect(d, &DrillScreen::fallStarted,
                         [this, d] { lines << QStringLiteral("started %1").arg(d->fallTimer()->isEnabled()); });
        QObject::connect(d, &DrillScreen::fallStopped,
                         [this, d] { lines << QStringLiteral("stopped %1").arg(d->fallTimer()->isEnabled()); });
    }

    QStringList take() { return std::exchange(lines, {}); }
};

int choiceHolding(DrillScreen *d, const QString &caption)
{
    for (int k = 0; k < ChoiceCount; ++k)
        if (d->choice(k)->caption() == caption)
            return k;
    return -1;
}

} // namespace

class TestDrillEvents : public QObject
{
    Q_OBJECT
private slots:
    void eachHandlerTellsWhatItDid_data();
    void eachHandlerTellsWhatItDid();
};

void TestDrillEvents::eachHandlerTellsWhatItDid_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("letters") << "frmgameB";
    QTest::newRow("vowels") << "frmg15";
}

void TestDrillEvents::eachHandlerTellsWhatItDid()
{
    QFETCH(QString, screen);
    Game game;
    DrillScreen *d = game.open(screen);
    Heard heard(d);

    // Start, then a turn: only the tick that begins it is told.
    d->startClick();
    QCOMPARE(heard.take(), QStringList{"started 1"});
    QVERIFY(Game::tickPastLine(d));
    heard.take();
    d->fallTimer()->tick();
    const QString target = d->target()->caption();
    QCOMPARE(heard.take(), QStringList{"turn " + target + " top=0 shown=1 unlocked=1"});
    d->fallTimer()->tick();
    QCOMPARE(heard.take(), QStringList{});

    // A right answer, then a wrong one in the next turn.
    d->AnswerCheck(choiceHolding(d, target));
    QCOMPARE(heard.take(), QStringList{"answer " + target + " " + target + " right right=1 tries=1 pieces=1"});
    QVERIFY(Game::tickToNewTurn(d));
    const QString next = d->target()->caption();
    const int wrong = (choiceHolding(d, next) + 1) % ChoiceCount;
    const QString clicked = d->choice(wrong)->caption();
    heard.take();
    d->AnswerCheck(wrong);
    QCOMPARE(heard.take(), QStringList{"answer " + next + " " + clicked + " wrong right=1 tries=2 pieces=0"});

    // A speed tells nothing; a selector, by click or focus, tells what it
    // loaded, with the screen as the loading left it.
    d->speedClick(0);
    QCOMPARE(heard.take(), QStringList{});
    const DrillProfile &p = d->profile();
    for (int selector : {p.firstSelector, p.lastSelector}) {
        d->selectorGotFocus(selector);
        const QString loaded = QStringLiteral("loaded %1 choices=%2 target=%3")
                                   .arg(d->selector(selector)->caption(),
                                        d->choice(0)->caption() + d->choice(3)->caption(), d->target()->caption());
        QCOMPARE(heard.take(), QStringList{loaded});
        d->selectorClick(selector);
        QCOMPARE(heard.take(), QStringList{loaded.section(" target=", 0, 0) + " target="
                                           + d->choice(p.clickTargetChoice)->caption()});
    }

    // Stopped by its button, and by back while falling; back when stopped
    // stops nothing.
    d->startClick();
    QCOMPARE(heard.take(), QStringList{"stopped 0"});
    d->startClick();
    heard.take();
    d->backClick();
    QCOMPARE(heard.take(), QStringList{"stopped 0"});
    game.open(screen);
    d->backClick();
    QCOMPARE(heard.take(), QStringList{});
}

QTEST_MAIN(TestDrillEvents)
#include "tst_drillevents.moc"
