// What a drill writes into the player's record: a row per answer with its
// time from the turn's start, a missed turn when the next one begins
// unanswered, a session from the first event to leaving the screen; and
// nothing at all for a guest.
#include "gamefixture.h"

#include "drillrecorder.h"
#include "record.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

int choiceHolding(DrillScreen *d, const QString &caption)
{
    for (int k = 0; k < ChoiceCount; ++k)
        if (d->choice(k)->caption() == caption)
            return k;
    return -1;
}

QStringList choicesOf(DrillScreen *d)
{
    QStringList list;
    for (int k = 0; k < ChoiceCount; ++k)
        list << d->choice(k)->caption();
    return list;
}

QString row(const Turn &t)
{
    return QStringLiteral("%1 %2 %3 %4").arg(t.target, t.clicked.isEmpty() ? "-" : t.clicked,
                                             t.right ? "right" : "wrong").arg(t.ms);
}

QStringList rows(const QList<Turn> &turns)
{
    QStringList out;
    for (const Turn &t : turns)
        out << row(t);
    return out;
}

// A clock that moves only when told.
struct FakeClock
{
    qint64 ms = 0;
    QDateTime start{QDate(2026, 12, 31), QTime(10, 0)};
    DrillRecorder::Clock clock()
    {
        return {[this] { return ms; }, [this] { return start.addMSecs(ms); }};
    }
};

QStringList sessions(const QString &path)
{
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT id, ended IS NOT NULL FROM sessions ORDER BY began"));
        while (q.next())
            out << q.value(0).toString() + (q.value(1).toBool() ? " ended" : " open");
    }
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    return out;
}

} // namespace

class TestDrillRecorder : public QObject
{
    Q_OBJECT
private slots:
    void eachTurnIsARow_data();
    void eachTurnIsARow();
    void leavingTheScreenEndsItsSession();
    void aGuestRecordsNothingAndWritesNoFile();
};

void TestDrillRecorder::eachTurnIsARow_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("letters") << "frmgameB";
    QTest::newRow("vowels") << "frmg15";
}

void TestDrillRecorder::eachTurnIsARow()
{
    QFETCH(QString, screen);
    QTemporaryDir dir;
    Record record(dir.filePath(QStringLiteral("r.sqlite")));
    const qint64 child = *record.addChild(QStringLiteral("سارة"), QStringLiteral("cat"));
    record.setPlayer(child);
    Game game;
    DrillScreen *d = game.open(screen);
    FakeClock clock;
    DrillRecorder::attach(*d, record, QStringLiteral("drill"), clock.clock());

    const int selector = d->profile().firstSelector + 1;
    d->selectorClick(selector);
    const QString material = d->selector(selector)->caption();
    QStringList expected;

    // The first start sets a turn going: answered right 300 ms later.
    d->startClick();
    QString target = d->target()->caption();
    clock.ms = 300;
    d->AnswerCheck(choiceHolding(d, target));
    expected << target + " " + target + " right 300";

    // A turn left unanswered is missed when the next begins.
    clock.ms = 1000;
    QVERIFY(Game::tickToNewTurn(d));
    const QString missed = d->target()->caption();
    const QStringList missedChoices = choicesOf(d);
    clock.ms = 1800;
    QVERIFY(Game::tickToNewTurn(d));
    expected << missed + " - wrong -1";

    // A wrong answer, timed from its own turn's start.
    target = d->target()->caption();
    const int wrong = (choiceHolding(d, target) + 1) % ChoiceCount;
    const QString clicked = d->choice(wrong)->caption();
    clock.ms = 2500;
    d->AnswerCheck(wrong);
    expected << target + " " + clicked + " wrong 700";

    // The turn falling as the child leaves is no missed turn.
    clock.ms = 3000;
    QVERIFY(Game::tickToNewTurn(d));
    d->backClick();

    const QList<Turn> turns = record.turns(child);
    QCOMPARE(rows(turns), expected);
    QCOMPARE(turns[1].choices, missedChoices);
    QCOMPARE(turns[2].choices, choicesOf(d));
    QCOMPARE(turns[2].at, clock.start.addMSecs(2500));
    for (const Turn &t : turns) {
        QCOMPARE(t.child, child);
        QCOMPARE(t.activity, QStringLiteral("drill"));
        QCOMPARE(t.screen, screen);
        QCOMPARE(t.material, material);
        QCOMPARE(t.session, turns[0].session);
        QCOMPARE(t.choices.size(), ChoiceCount);
    }
    QVERIFY(!turns[0].session.isEmpty());
}

void TestDrillRecorder::leavingTheScreenEndsItsSession()
{
    QTemporaryDir dir;
    Record record(dir.filePath(QStringLiteral("r.sqlite")));
    const qint64 child = *record.addChild(QStringLiteral("سارة"), QStringLiteral("cat"));
    record.setPlayer(child);
    Game game;
    DrillScreen *d = game.open(QStringLiteral("frmgameB"));
    FakeClock clock;
    DrillRecorder::attach(*d, record, QStringLiteral("drill"), clock.clock());

    // Opening a drill begins nothing: the first start does.
    QCOMPARE(sessions(record.path()), QStringList{});
    for (int visit = 0; visit < 2; ++visit) {
        game.open(QStringLiteral("frmgameB"));
        d->startClick();
        d->AnswerCheck(0);
        // Stopping the fall and starting it again is the same session.
        d->startClick();
        d->startClick();
        QVERIFY(Game::tickToNewTurn(d));
        d->AnswerCheck(1);
        d->backClick();
    }
    const QList<Turn> turns = record.turns(child);
    QCOMPARE(turns.size(), 4);
    QCOMPARE(sessions(record.path()),
             (QStringList{turns[0].session + " ended", turns[2].session + " ended"}));
    QCOMPARE(turns[1].session, turns[0].session);
    QCOMPARE(turns[3].session, turns[2].session);
}

void TestDrillRecorder::aGuestRecordsNothingAndWritesNoFile()
{
    QTemporaryDir dir;
    Record record(dir.filePath(QStringLiteral("huruf/record.sqlite")));
    FormRuntime runtime;
    registerScreens(runtime, nullptr, &record);
    runtime.ShowScreen(runtime.startScreen());
    for (const char *name : {"frmgameB", "frmg15"}) {
        auto *d = static_cast<DrillScreen *>(runtime.ShowScreen(QString::fromLatin1(name)));
        d->selectorClick(d->profile().firstSelector);
        d->startClick();
        d->AnswerCheck(0);
        QVERIFY(Game::tickToNewTurn(d));
        QVERIFY(Game::tickToNewTurn(d));
        d->backClick();
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});

    // The same game with a child playing records each drill under its name.
    record.setPlayer(record.addChild(QStringLiteral("سارة"), QStringLiteral("cat")));
    QStringList played;
    for (const char *name : {"frmgameB", "frmg15"}) {
        auto *d = static_cast<DrillScreen *>(runtime.ShowScreen(QString::fromLatin1(name)));
        d->startClick();
        d->AnswerCheck(0);
        d->backClick();
    }
    for (const Turn &t : record.turns(record.player()))
        played << t.activity + " " + t.screen;
    QCOMPARE(played, (QStringList{"letters frmgameB", "vowels frmg15"}));
}

QTEST_MAIN(TestDrillRecorder)
#include "tst_drillrecorder.moc"
