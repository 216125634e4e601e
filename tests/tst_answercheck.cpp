// Judging an answer: the turn lock, the two counters and the reward pieces.
#include "gamefixture.h"

#include <QTest>

namespace {

// The pieces shown, by index.
QList<int> shownPieces(DrillScreen *d)
{
    // The list comes out in ascending index order, so callers can compare it directly with a
    // literal such as {0, 1} or with range(k). The hidden flag is read from each picture itself,
    // apart from the board's own count.
    QList<int> shown;
    for (int n = 0; n < StarBoard::PieceCount; ++n)
        if (!d->control<Picture>("Image1", n)->isHidden())
            shown << n;
    return shown;
}

// Sets k pieces shown through right answers, then opens a fresh turn.
void reachPieces(DrillScreen *d, int k)
{
    // The board is driven directly and AnswerCheck is bypassed, so neither counter moves.
    // piecesAtTheEdges depends on this: after 80 pieces it still expects the tries counter to read
    // 1.
    for (int i = 0; i < k; ++i)
        d->starBoard().RevealPiece();
    // A visible target and enabled choices are the reverse of the lock that an answer leaves, so
    // the next AnswerCheck is judged as a first answer.
    d->target()->show();
    for (int c = 0; c < ChoiceCount; ++c)
        d->choice(c)->setEnabled(true);
}

// Gives the indices 0 to k - 1, the pieces expected after k reveals: 3 gives {0, 1, 2} and 0 gives
// an empty list.
QList<int> range(int k)
{
    QList<int> r;
    for (int n = 0; n < k; ++n)
        r << n;
    return r;
}

} // namespace

// Every test builds its own Game, so counters and pieces start from nothing and no row depends on
// another. Qt Test pairs a slot with the slot of the same name ending in _data and runs it once
// for each row.
class TestAnswerCheck : public QObject
{
    Q_OBJECT
private slots:
    void rightRightWrongRight_data();
    void rightRightWrongRight();
    void piecesAtTheEdges_data();
    void piecesAtTheEdges();
    void sunsAreThe22nd23rdAnd30th();
    void comparisonIsExact_data();
    void comparisonIsExact();
    void lockedTurnTakesNoSecondClick_data();
    void lockedTurnTakesNoSecondClick();
    void framedPictureIsNeverAPiece();
    void screensKeepSeparateRewards();
};

void TestAnswerCheck::rightRightWrongRight_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("letters") << "frmgameB";
    QTest::newRow("vowels") << "frmg15";
}

// Plays four turns in one game, so each row of expectations builds on the state left by the row
// before.
void TestAnswerCheck::rightRightWrongRight()
{
    QFETCH(QString, screen);
    Game game;
    DrillScreen *d = game.open(screen);
    struct Answer { bool right; const char *rightCount; const char *tries; QList<int> pieces; };
    // The wrong third answer raises only the tries, from 2 to 3, and takes away the latest piece,
    // leaving {0}. The right fourth answer then shows piece 1 again rather than moving on to piece
    // 2.
    const Answer answers[] = {{true, "1", "1", {0}}, {true, "2", "2", {0, 1}},
                              {false, "2", "3", {0}}, {true, "3", "4", {0, 1}}};
    for (const Answer &a : answers) {
        QVERIFY(Game::tickToNewTurn(d));
        int clicked = 0;
        // Stops at the first choice whose match with the target equals the wanted outcome: the
        // matching choice for a right answer, the first differing one for a wrong answer.
        while (clicked < 4 && (d->choice(clicked)->caption() == d->target()->caption()) != a.right)
            ++clicked;
        QTest::mouseClick(d->choice(clicked), Qt::LeftButton);
        QCOMPARE(d->rightCounter()->text(), QString::fromLatin1(a.rightCount));
        QCOMPARE(d->triesCounter()->text(), QString::fromLatin1(a.tries));
        QCOMPARE(shownPieces(d), a.pieces);
        // A hidden target and disabled choices are the turn lock, and it must follow wrong answers
        // as well as right ones. The next pass needs a new turn to undo it.
        QVERIFY(d->target()->isHidden());
        for (int k = 0; k < ChoiceCount; ++k)
            QVERIFY(!d->choice(k)->isEnabled());
    }
}

// The pieces shown are always the lowest indices, so the piece that changes is numbered one below
// the larger count: going from 80 to 81 shows piece 80. At 0 and 81 the count stays put.
void TestAnswerCheck::piecesAtTheEdges_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("after");
    QTest::newRow("right from 0") << 0 << true << 1;
    QTest::newRow("wrong from 0 stays 0") << 0 << false << 0;
    QTest::newRow("wrong from 1 hides piece 0") << 1 << false << 0;
    QTest::newRow("right from 80 shows piece 80") << 80 << true << 81;
    QTest::newRow("right from 81 stays 81") << 81 << true << 81;
    QTest::newRow("wrong from 81 hides piece 80") << 81 << false << 80;
}

void TestAnswerCheck::piecesAtTheEdges()
{
    QFETCH(int, before);
    QFETCH(bool, right);
    QFETCH(int, after);
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmgameB"));
    reachPieces(d, before);
    QCOMPARE(shownPieces(d), range(before));
    // The caption decides the outcome in advance: choice 1's own text makes the click on it right,
    // and "x" makes it wrong.
    d->target()->setCaption(right ? d->choice(1)->caption() : QStringLiteral("x"));
    d->AnswerCheck(1);
    QCOMPARE(shownPieces(d), range(after));
    // The board's count is checked beside the visible pictures, since the two could drift apart at
    // the limits.
    QCOMPARE(d->starBoard().shownCount(), after);
    QCOMPARE(d->rightCounter()->text(), right ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(d->triesCounter()->text(), QStringLiteral("1"));
}

void TestAnswerCheck::sunsAreThe22nd23rdAnd30th()
{
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmg15"));
    QList<int> suns;
    // k counts pieces from one while the control array counts from zero, so the 22nd piece is
    // Image1 with index 21.
    for (int k = 1; k <= StarBoard::PieceCount; ++k) {
        d->starBoard().RevealPiece();
        const auto *piece = d->control<Picture>("Image1", k - 1);
        if (piece->picture().width() == 32)
            suns << k;
    }
    QCOMPARE(suns, (QList<int>{22, 23, 30}));
    QCOMPARE(d->control<Picture>("Image1", 21)->geometry().size(), QSize(32, 32));
    QCOMPARE(d->control<Picture>("Image1", 0)->geometry().size(), QSize(16, 15));
}

void TestAnswerCheck::comparisonIsExact_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<bool>("right");
    // All four share one base letter and differ only in the mark: fatha, kasra, damma, sukun.
    // Damma is therefore index 2, which is why clicking 2 is right and clicking 0 is wrong.
    const QStringList forms{utf("\u0623\u064E"), utf("\u0623\u0650"), utf("\u0623\u064F"), utf("\u0623\u0652")};
    QTest::newRow("fatha is not damma") << utf("\u0623\u064F") << forms << 0 << false;
    QTest::newRow("damma matches damma") << utf("\u0623\u064F") << forms << 2 << true;
    QTest::newRow("heh without its tatweel differs")
        << utf("\u0647") << QStringList{utf("\u0647\u0640"), "a", "b", "c"} << 0 << false;
    QTest::newRow("empty target, filled choices") << QString() << forms << 3 << false;
    QTest::newRow("empty target, empty choice") << QString() << QStringList{"", "", "", ""} << 1 << true;
    // With the target's text on choices 0 and 2, either click counts as right, because the clicked
    // choice's caption is compared, not its position.
    QTest::newRow("two choices equal the target: the first")
        << "x" << QStringList{"x", "y", "x", "z"} << 0 << true;
    QTest::newRow("two choices equal the target: the second")
        << "x" << QStringList{"x", "y", "x", "z"} << 2 << true;
}

void TestAnswerCheck::comparisonIsExact()
{
    QFETCH(QString, target);
    QFETCH(QStringList, choices);
    QFETCH(int, clicked);
    QFETCH(bool, right);
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmg15"));
    // Captions are replaced after opening, since opening the drill sets its own. No tick follows,
    // so no new turn can overwrite them.
    for (int k = 0; k < 4; ++k)
        d->choice(k)->setCaption(choices[k]);
    d->target()->setCaption(target);
    d->AnswerCheck(clicked);
    QCOMPARE(d->rightCounter()->text(), right ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(d->starBoard().shownCount(), right ? 1 : 0);
}

void TestAnswerCheck::lockedTurnTakesNoSecondClick_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("same choice twice") << 1 << 1;
    QTest::newRow("another choice") << 1 << 3;
}

void TestAnswerCheck::lockedTurnTakesNoSecondClick()
{
    QFETCH(int, first);
    QFETCH(int, second);
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmgameB"));
    d->target()->setCaption(d->choice(first)->caption());
    QTest::mouseClick(d->choice(first), Qt::LeftButton);
    // The first click has already locked the turn, so these further clicks must add neither a try
    // nor a piece, even on the right choice.
    QTest::mouseDClick(d->choice(second), Qt::LeftButton);
    QTest::mouseClick(d->choice(second), Qt::LeftButton);
    QCOMPARE(d->triesCounter()->text(), QStringLiteral("1"));
    QCOMPARE(d->rightCounter()->text(), QStringLiteral("1"));
    QCOMPARE(d->starBoard().shownCount(), 1);
    // The fall goes on and the next turn unlocks the choices.
    QCOMPARE(d->fallTimer()->isEnabled(), false);
    // The drill was never started, so its fall timer is off and the fall is moved on by calling
    // tick directly.
    QVERIFY(Game::tickToNewTurn(d));
    QVERIFY(d->choice(second)->isEnabled());
}

void TestAnswerCheck::framedPictureIsNeverAPiece()
{
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmg15"));
    auto *framed = d->control<Picture>("Image1", 81);
    QVERIFY(framed && !framed->isHidden());
    // Image1 with index 81 shares the pieces' array name but lies just past the last piece, 80.
    // Ninety calls each way overrun both ends of the board, where an index one too far would touch
    // it.
    for (int i = 0; i < 90; ++i)
        d->starBoard().RevealPiece();
    for (int i = 0; i < 90; ++i)
        d->starBoard().RemovePiece();
    QVERIFY(!framed->isHidden());
}

void TestAnswerCheck::screensKeepSeparateRewards()
{
    Game game;
    DrillScreen *b = game.open(QStringLiteral("frmgameB"));
    // Both drills are open in the same runtime, so rewards or counters shared between screens
    // would show up here on the vowel drill.
    DrillScreen *v = game.open(QStringLiteral("frmg15"));
    b->target()->setCaption(b->choice(0)->caption());
    b->AnswerCheck(0);
    QCOMPARE(b->starBoard().shownCount(), 1);
    QCOMPARE(v->starBoard().shownCount(), 0);
    QCOMPARE(v->triesCounter()->text(), QStringLiteral("0"));
}

QTEST_MAIN(TestAnswerCheck)
#include "tst_answercheck.moc"
