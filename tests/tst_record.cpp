// Each child's record on disk: made only with the first child, every answer
// kept the moment it is given (even by a process killed right after), older
// files brought up to date, a bad disk told once and played through, and a
// class's files merged without doubles.
#include "record.h"
#include "recordstore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

// Builds one answer with fixed surroundings, so that a test names just what it cares about.
// turn(a, "ب", "ت") is a wrong click after 800 ms; an empty clicked is a missed turn with ms -1.
// The id is left unset: a test that looks for a turn by id sets its own.
Turn turn(qint64 child, const QString &target, const QString &clicked, const QDateTime &at = {})
{
    Turn t;
    t.child = child;
    t.session = QStringLiteral("s");
    t.activity = QStringLiteral("letters");
    t.screen = QStringLiteral("frmgameB");
    t.material = QStringLiteral("مجموعة 2");
    t.target = target;
    t.choices = QStringList{"ب", "ت", "ث", "ي"};
    t.clicked = clicked;
    // The emptiness check keeps a missed turn from counting as right even where the target is
    // empty too.
    t.right = !clicked.isEmpty() && clicked == target;
    t.ms = clicked.isEmpty() ? -1 : 800;
    // The default argument is an invalid QDateTime, which picks this fixed moment instead of the
    // clock, so results are the same on every run.
    t.at = at.isValid() ? at : QDateTime(QDate(2026, 12, 1), QTime(9, 30));
    return t;
}

// Sorted, so that two lists compare as sets whatever order the turns were read in. Doubles are
// kept: a turn stored twice makes the comparison fail.
QStringList idsOf(const QList<Turn> &turns)
{
    QStringList ids;
    for (const Turn &t : turns)
        ids << t.id;
    ids.sort();
    return ids;
}

// Left in the order given, unlike idsOf, because the order of the children is itself under test.
QStringList namesOf(const QList<Child> &children)
{
    QStringList names;
    for (const Child &c : children)
        names << c.name;
    return names;
}

// Files in a folder and below it, as relative paths.
QStringList filesIn(const QString &dir)
{
    QStringList found;
    // Hidden files count too, so a stray side file shows up. Folders are not listed: an empty
    // folder goes unnoticed.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(dir).relativeFilePath(it.next());
    found.sort();
    return found;
}

// A raw connection beside the game's, for what the record does not show.
struct Raw
{
    // Qt keeps connections in a table by name, and adding a name twice replaces the first. A fresh
    // UUID lets several Raw objects live side by side, and beside the record's own connection.
    QString name = QUuid::createUuid().toString();
    QSqlDatabase db;
    explicit Raw(const QString &path)
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
    }
    ~Raw()
    {
        db.close();
        // The handle must be let go before removeDatabase, which otherwise finds the connection
        // still in use and warns.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    // Gives the whole result as one string: fields joined by '|', rows by ';', so rows (1, a) and
    // (2, b) read "1|a;2|b". NULL becomes an empty field, and a statement without rows gives an
    // empty string. A failure comes back as "error: ..." and so shows in the comparison that
    // fails.
    QString one(const QString &sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql))
            return QStringLiteral("error: ") + q.lastError().text();
        QStringList row;
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.value(i).toString();
            row << fields.join(QLatin1Char('|'));
        }
        return row.join(QLatin1Char(';'));
    }
};

// The second copy of the game, built beside the tests.
QString helperProgram()
{
    // Its first argument picks what it does, "answer" or "hold". It prints a line once it has got
    // there, and the tests wait for that line rather than for a length of time.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/recordhelper");
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the one
// named before it, which reads its row with QFETCH. Each test works in its own temporary folder,
// so none depends on another having run.
class TestRecord : public QObject
{
    Q_OBJECT
private slots:
    void noFileUntilTheFirstChild();
    void childrenComeLastPlayedFirst();
    void removingAChildRemovesItsTurns();
    void anAnswerSurvivesItsProcessKilled();
    void twoCopiesOfTheGameBothRecord();
    void everyEarlierVersionIsMigrated_data();
    void everyEarlierVersionIsMigrated();
    void aNewerFileIsLeftAlone();
    void aFolderThatCannotBeWrittenIsToldOnce_data();
    void aFolderThatCannotBeWrittenIsToldOnce();
    void aFullDiskKeepsWhatWasWritten();
    void aDamagedFileIsMovedAsideAndAFreshOneBegun_data();
    void aDamagedFileIsMovedAsideAndAFreshOneBegun();
    void importingTheSameFileTwiceAddsNothing();
    void csvHasAByteOrderMarkAndARowPerTurn();
};

// The path lies two folders deep in a place where neither exists yet, so making a folder's file
// too early would show as well. Questions get empty answers and writes are refused, without a
// problem being raised.
void TestRecord::noFileUntilTheFirstChild()
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("data/huruf/record.sqlite"));
    Record record(path);
    // Everything a guest's session may ask of it.
    QVERIFY(record.children().isEmpty());
    QVERIFY(!record.childNamed(QStringLiteral("سارة")));
    record.setPlayer(std::nullopt);
    QVERIFY(record.beginSession().isEmpty());
    QVERIFY(!record.addTurn(turn(0, "ب", "ب")));
    record.endSession();
    QVERIFY(record.turns(std::nullopt).isEmpty());
    QVERIFY(!record.exportTo(home.filePath(QStringLiteral("out.sqlite"))));
    // Covers the refused export too: no out.sqlite may be left behind.
    QCOMPARE(filesIn(home.path()), QStringList{});
    QVERIFY(record.problem().isEmpty());

    QVERIFY(record.addChild(QStringLiteral("سارة"), QStringLiteral("cat")));
    QVERIFY(QFile::exists(path));
}

void TestRecord::childrenComeLastPlayedFirst()
{
    QTemporaryDir dir;
    Record record(dir.filePath(QStringLiteral("r.sqlite")));
    const qint64 zaid = *record.addChild(QStringLiteral("Zaid"), QStringLiteral("cat"));
    const qint64 amal = *record.addChild(QStringLiteral("Amal"), QStringLiteral("fish"));
    const qint64 huda = *record.addChild(QStringLiteral("Huda"), QStringLiteral("apple"));
    QVERIFY(record.addChild(QStringLiteral("Mona"), QStringLiteral("sun")));
    // The same name twice (spaces aside) would leave a child unable to find
    // their own.
    QVERIFY(!record.addChild(QStringLiteral(" Amal "), QStringLiteral("cat")));
    // Renaming is held to the same rule as adding. The refused name changes nothing: Zaid is still
    // Zaid in the list below.
    QVERIFY(!record.renameChild(zaid, QStringLiteral("Huda")));
    QVERIFY(record.addTurn(turn(zaid, "ب", "ب", QDateTime(QDate(2026, 12, 1), QTime(9, 0)))));
    QVERIFY(record.addTurn(turn(huda, "ب", "ب", QDateTime(QDate(2026, 12, 2), QTime(9, 0)))));
    // Huda played on the 2nd and Zaid on the 1st, so they lead in that order although Zaid was
    // made first. Amal and Mona have no turns and follow.
    QCOMPARE(namesOf(record.children()), (QStringList{"Huda", "Zaid", "Amal", "Mona"}));
    QVERIFY(record.renameChild(amal, QStringLiteral("Amira")));
    QVERIFY(record.setChildPicture(amal, QStringLiteral("moon")));
    QCOMPARE(record.childNamed(QStringLiteral("Amira"))->picture, QStringLiteral("moon"));
    // The time comes from the turn's own at, not from the moment it was stored.
    QCOMPARE(record.children().first().lastPlayed, QDateTime(QDate(2026, 12, 2), QTime(9, 0)));
}

void TestRecord::removingAChildRemovesItsTurns()
{
    QTemporaryDir dir;
    Record record(dir.filePath(QStringLiteral("r.sqlite")));
    const qint64 a = *record.addChild(QStringLiteral("A"), QStringLiteral("cat"));
    const qint64 b = *record.addChild(QStringLiteral("B"), QStringLiteral("cat"));
    // Gives A a session row to lose. Without it the count of sessions at the end would be 0
    // whether or not removal clears them.
    record.setPlayer(a);
    record.beginSession();
    QVERIFY(record.addTurn(turn(a, "ب", "ت")));
    QVERIFY(record.addTurn(turn(b, "ت", "ت")));
    QVERIFY(record.removeChild(a));
    // The removed child was the one playing, so the player must be cleared as well, or later
    // answers would belong to nobody.
    QCOMPARE(record.player(), std::nullopt);
    QCOMPARE(namesOf(record.children()), QStringList{"B"});
    QCOMPARE(record.turns(std::nullopt).size(), 1);
    QCOMPARE(record.turns(std::nullopt).first().child, b);
    Raw raw(record.path());
    QCOMPARE(raw.one(QStringLiteral("SELECT count(*) FROM sessions WHERE child = %1").arg(a)), QStringLiteral("0"));
}

// The child is made in a block of its own, so this process has closed the file before the helper
// opens it. The turn's id is chosen here and handed over, which tells the test exactly what to
// look for afterwards.
void TestRecord::anAnswerSurvivesItsProcessKilled()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.sqlite"));
    qint64 child;
    {
        Record record(path);
        child = *record.addChild(QStringLiteral("A"), QStringLiteral("cat"));
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QProcess helper;
    helper.start(helperProgram(), {"answer", path, QString::number(child), id});
    QVERIFY(helper.waitForStarted());
    QVERIFY(helper.waitForReadyRead(60000));
    // The kill must wait for this line. Sent earlier, it could hit before the answer was given and
    // the test would prove nothing.
    QCOMPARE(helper.readLine().trimmed(), QByteArray("written"));
    helper.kill(); // SIGKILL (TerminateProcess): no clean-up of any kind
    QVERIFY(helper.waitForFinished(60000));

    // A new Record has nothing in memory from before, so what it returns was read from the disk.
    Record after(path);
    QCOMPARE(idsOf(after.turns(child)), QStringList{id});
    QVERIFY(after.problem().isEmpty());
}

void TestRecord::twoCopiesOfTheGameBothRecord()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.sqlite"));
    Record record(path);
    const qint64 child = *record.addChild(QStringLiteral("A"), QStringLiteral("cat"));
    QSignalSpy problems(&record, &Record::problemRaised);

    // The other copy holds the write lock while this one answers: this one
    // waits for it rather than losing the answer.
    const QString theirs = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QProcess other;
    other.start(helperProgram(), {"hold", path, "500", theirs});
    QVERIFY(other.waitForReadyRead(60000));
    // Read before answering, so that the lock is certainly held when addTurn is called below;
    // otherwise this copy might simply write first.
    QCOMPARE(other.readLine().trimmed(), QByteArray("held"));
    Turn mine = turn(child, "ب", "ب");
    mine.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QVERIFY(record.addTurn(mine));
    QVERIFY(other.waitForFinished(60000));
    // The other copy must finish cleanly too: waiting may not cost either side its answer.
    QCOMPARE(other.exitCode(), 0);

    // A bare Turn is enough here, since idsOf looks at the id alone.
    Turn their;
    their.id = theirs;
    QCOMPARE(idsOf(record.turns(child)), idsOf({mine, their}));
    // Waiting for a lock is not a problem to tell the player about.
    QCOMPARE(problems.count(), 0);
}

// Rows run from 0 to one below the current version: with Version at 3 they would be 0, 1 and 2. A
// new migration therefore gets its row without a change here.
void TestRecord::everyEarlierVersionIsMigrated_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("an empty file") << 0;
    for (int v = 1; v < RecordStore::Version; ++v)
        QTest::newRow(qPrintable(QStringLiteral("version %1").arg(v))) << v;
}

void TestRecord::everyEarlierVersionIsMigrated()
{
    QFETCH(int, version);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.sqlite"));
    // In the form the record stores times, since it is both inserted as raw text and compared as
    // raw text below.
    const QString at = QStringLiteral("2026-11-30T08:00:00.000Z");
    {
        // A file as that version of the game left it: its schema, a child
        // and an answer in a session.
        QFile(path).open(QIODevice::WriteOnly);
        Raw raw(path);
        // Running the migrations up to this version rebuilds its schema from the same statements
        // the game uses. For version 0 the loop does nothing and no table exists.
        for (int v = 1; v <= version; ++v)
            for (const QString &sql : RecordStore::migration(v))
                QCOMPARE(raw.one(sql), QString());
        raw.one(QStringLiteral("PRAGMA user_version = %1").arg(version));
        if (version >= 1) {
            raw.one(QStringLiteral("INSERT INTO children (id, name, picture) VALUES (7, 'سارة', 'cat')"));
            raw.one(QStringLiteral("INSERT INTO turns (id, child, session, target, clicked, right, ms, at)"
                                   " VALUES ('t1', 7, 's1', 'ب', 'ت', 0, 900, '%1')")
                        .arg(at));
        }
        // Version 1 gets no session row although its turn names session s1. The check of sessions
        // further down expects one all the same, so the migration has to make it from the turns.
        if (version >= 2)
            raw.one(QStringLiteral("INSERT INTO sessions (id, child, began, ended) VALUES ('s1', 7, '%1', '%1')")
                        .arg(at));
    }

    // Another PC's file of that version imports as it is, and stays as it was.
    const QString older = dir.filePath(QStringLiteral("older.sqlite"));
    // Copied after the raw connection has closed and before Record opens the path, as opening
    // brings the original up to date.
    QVERIFY(QFile::copy(path, older));
    {
        Record other(dir.filePath(QStringLiteral("other.sqlite")));
        // An empty file counts as a record with nothing in it: 0 turns added, not the -1 of a
        // failed import.
        QCOMPARE(other.importFrom(older), version >= 1 ? 1 : 0);
        Raw raw(older);
        // The source must still carry its old number, so whatever upgrading the import needs may
        // not touch it.
        QCOMPARE(raw.one(QStringLiteral("PRAGMA user_version")), QString::number(version));
    }

    Record record(path);
    // Nothing but construction comes before this and the version check, so the upgrade may not
    // wait until a child or a turn is asked for.
    QVERIFY2(record.problem().isEmpty(), qPrintable(record.problem()));
    Raw raw(path);
    QCOMPARE(raw.one(QStringLiteral("PRAGMA user_version")), QString::number(RecordStore::Version));
    if (version >= 1) {
        const QList<Child> children = record.children();
        QCOMPARE(children.size(), 1);
        QCOMPARE(children[0].name, QStringLiteral("سارة"));
        QCOMPARE(children[0].lastPlayed, fromStoredTime(at));
        const QList<Turn> turns = record.turns(7);
        QCOMPARE(turns.size(), 1);
        QCOMPARE(turns[0].clicked, QStringLiteral("ت"));
        QCOMPARE(turns[0].ms, 900);
        // For version 1 the session's child and beginning can come just from its single turn, so
        // began equals that turn's time.
        QCOMPARE(raw.one(QStringLiteral("SELECT id, child, began FROM sessions")), QStringLiteral("s1|7|") + at);
    }
    // And it takes the answers of today's game.
    const auto child = record.addChild(QStringLiteral("Omar"), QStringLiteral("fish"));
    QVERIFY(child);
    QVERIFY(record.addTurn(turn(*child, "ت", "ت")));
    QCOMPARE(record.turns(*child).size(), 1);
}

// The raw connection closes before the bytes are read, so before holds the finished file.
// Comparing bytes catches even a change that leaves the tables alike.
void TestRecord::aNewerFileIsLeftAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.sqlite"));
    {
        QFile(path).open(QIODevice::WriteOnly);
        Raw raw(path);
        raw.one(QStringLiteral("CREATE TABLE future (x)"));
        raw.one(QStringLiteral("PRAGMA user_version = %1").arg(RecordStore::Version + 1));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    Record record(path);
    QVERIFY(!record.problem().isEmpty());
    QVERIFY(!record.addChild(QStringLiteral("A"), QStringLiteral("cat")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // Neither a journal beside it nor a copy moved aside: a newer file is not treated as a damaged
    // one.
    QCOMPARE(filesIn(dir.path()), QStringList{"r.sqlite"});
}

void TestRecord::aFolderThatCannotBeWrittenIsToldOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("its folder is a file") << "file";
    QTest::newRow("its folder is read-only") << "read-only";
}

void TestRecord::aFolderThatCannotBeWrittenIsToldOnce()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("data"));
    // A plain file stands where a folder is needed, so data/huruf cannot be made, whatever rights
    // the user has.
    if (kind == QLatin1String("file")) {
        QFile(folder).open(QIODevice::WriteOnly);
        folder += QStringLiteral("/huruf");
    } else {
        QVERIFY(QDir().mkdir(folder));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Permission bits do not bind every user, so a real write is tried. Where it succeeds the
        // case cannot be set up, and the row is skipped after the rights are given back.
        QFile probe(folder + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("this user writes into read-only folders (root)");
        }
    }
    Record record(folder + QStringLiteral("/record.sqlite"));
    QSignalSpy problems(&record, &Record::problemRaised);
    QVERIFY(!record.addChild(QStringLiteral("A"), QStringLiteral("cat")));
    QVERIFY(!record.addChild(QStringLiteral("B"), QStringLiteral("cat")));
    QCOMPARE(problems.count(), 1);
    // The signal carries the same text that problem() goes on returning.
    QCOMPARE(record.problem(), problems.first().first().toString());
    QVERIFY(record.children().isEmpty());
    // Write access is given back so that QTemporaryDir can delete the folder.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestRecord::aFullDiskKeepsWhatWasWritten()
{
    QTemporaryDir dir;
    Record record(dir.filePath(QStringLiteral("r.sqlite")));
    const qint64 child = *record.addChild(QStringLiteral("A"), QStringLiteral("cat"));
    QSignalSpy problems(&record, &Record::problemRaised);
    // Past this size every write fails as on a full disk (SQLITE_FULL).
    record.setSizeLimit(64 * 1024);
    QStringList kept;
    // The bound ends the loop if the limit has no effect; the check on kept.size() then reports
    // it. An id is kept just when addTurn said yes.
    for (int i = 0; i < 10000; ++i) {
        Turn t = turn(child, "ب", "ب");
        t.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!record.addTurn(t))
            break;
        kept << t.id;
    }
    QVERIFY(!kept.isEmpty());
    QVERIFY2(kept.size() < 10000, "the limit was never reached");
    QVERIFY(!record.addTurn(turn(child, "ت", "ت")));
    // Two answers failed, the one that ended the loop and the one above, but the trouble is the
    // same and is told once.
    QCOMPARE(problems.count(), 1);
    kept.sort();
    // Equality both ways: no answer that was accepted is lost, and none that was refused is half
    // there.
    QCOMPARE(idsOf(record.turns(child)), kept);

    // Room again: recording goes on, and a later problem is told again.
    record.setSizeLimit(0);
    QVERIFY(record.addTurn(turn(child, "ت", "ت")));
    // A write that succeeds clears the problem, which is what lets the next failure raise the
    // signal again.
    QVERIFY(record.problem().isEmpty());
    record.setSizeLimit(1);
    // Repeated because the first answers may still fit into room the file already has.
    for (int i = 0; i < 10000 && record.addTurn(turn(child, "ت", "ت")); ++i) {
    }
    QCOMPARE(problems.count(), 2);
}

// The first kind has no database header left. The second keeps its opening pages, so it still
// looks like a database until something further in is read.
void TestRecord::aDamagedFileIsMovedAsideAndAFreshOneBegun_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("not a database at all") << "text";
    QTest::newRow("pages overwritten") << "pages";
}

void TestRecord::aDamagedFileIsMovedAsideAndAFreshOneBegun()
{
    QFETCH(QString, damage);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.sqlite"));
    {
        Record record(path);
        // Three hundred turns make the file longer than the two pages spared below, so that there
        // is something to overwrite.
        const qint64 child = *record.addChild(QStringLiteral("A"), QStringLiteral("cat"));
        for (int i = 0; i < 300; ++i)
            record.addTurn(turn(child, "ب", "ت"));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    if (damage == QLatin1String("text")) {
        file.resize(0);
        file.write("a teacher's shopping list, saved over the record\n");
    } else {
        // Everything after the first two pages.
        file.seek(2 * 4096);
        // The length stays the same: of a file of 40960 bytes, the last 32768 are replaced.
        file.write(QByteArray(int(file.size()) - 2 * 4096, '\xA5'));
    }
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Kept for comparison with the file moved aside, which must hold these very bytes so that
    // something may yet be rescued from it.
    const QByteArray damaged = file.readAll();
    file.close();

    Record record(path);
    // Sets a player so that the check for none further down has something to clear.
    record.setPlayer(1);
    // Connected after construction, so the one signal counted has to come while children() and
    // turns() are read; the second call may not raise another.
    QSignalSpy problems(&record, &Record::problemRaised);
    record.children();
    record.turns(std::nullopt);
    QCOMPARE(problems.count(), 1);

    const QStringList aside = QDir(dir.path()).entryList({"record.sqlite.damaged-*"}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QFile kept(dir.filePath(aside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), damaged);
    // The message names the file moved aside, so that it can be found.
    QVERIFY(record.problem().contains(aside.first()));

    // A fresh record in its place, where the child playing is not known:
    // their answers would go to whoever is made first in it.
    QCOMPARE(record.player(), std::nullopt);
    const auto child = record.addChild(QStringLiteral("B"), QStringLiteral("cat"));
    QVERIFY(child);
    QVERIFY(record.addTurn(turn(*child, "ب", "ب")));
    // A second Record reads the fresh file from disk: B is there, and A is not carried over.
    QCOMPARE(namesOf(Record(path).children()), QStringList{"B"});
}

void TestRecord::importingTheSameFileTwiceAddsNothing()
{
    QTemporaryDir dir;
    const QString exported = dir.filePath(QStringLiteral("class-pc1.huruf"));
    QStringList theirs;
    {
        Record pc1(dir.filePath(QStringLiteral("pc1.sqlite")));
        const qint64 sara = *pc1.addChild(QStringLiteral("سارة"), QStringLiteral("cat"));
        const qint64 omar = *pc1.addChild(QStringLiteral("عمر"), QStringLiteral("fish"));
        pc1.setPlayer(sara);
        pc1.beginSession();
        // The list's elements are const, so each is copied to be given its id. An id of its own is
        // what lets a turn be recognised when the file comes in again.
        for (const Turn &t : {turn(sara, "ب", "ت"), turn(sara, "ت", "ت"), turn(omar, "ث", "ث")}) {
            Turn withId = t;
            withId.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            theirs << withId.id;
            QVERIFY(pc1.addTurn(withId));
        }
        pc1.endSession();
        QVERIFY(pc1.exportTo(exported));
    }

    Record pc2(dir.filePath(QStringLiteral("pc2.sqlite")));
    const qint64 sara = *pc2.addChild(QStringLiteral("سارة"), QStringLiteral("sun"));
    QVERIFY(pc2.addTurn(turn(sara, "ج", "ج")));
    // The result counts turns added, not children or sessions. The second import finds the same
    // three and adds 0.
    QCOMPARE(pc2.importFrom(exported), 3);
    QCOMPARE(pc2.importFrom(exported), 0);
    // Sara is one child on both PCs, and keeps the picture she chose here.
    QCOMPARE(namesOf(pc2.children()).size(), 2);
    QCOMPARE(pc2.childNamed(QStringLiteral("سارة"))->picture, QStringLiteral("sun"));
    // One turn of her own here and two from the other PC.
    QCOMPARE(pc2.turns(sara).size(), 3);
    // Looked up by name, because a child's number belongs to the file it was made in and may
    // differ between PCs.
    const qint64 omar = pc2.childNamed(QStringLiteral("عمر"))->id;
    QCOMPARE(pc2.turns(omar).first().target, QStringLiteral("ث"));
    QCOMPARE(pc2.turns(std::nullopt).size(), 4);
    Raw raw(pc2.path());
    // This PC began no session itself, so the one found came with the import, ended as it was
    // there, and was not doubled by the second.
    QCOMPARE(raw.one(QStringLiteral("SELECT count(*) FROM sessions WHERE ended IS NOT NULL")), QStringLiteral("1"));

    // What is not a record adds nothing and harms nothing.
    const QString notARecord = dir.filePath(QStringLiteral("notes.txt"));
    QFile notes(notARecord);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a record");
    notes.close();
    // -1 sets a file that cannot be read as a record apart from one that brought nothing new,
    // which gives 0.
    QCOMPARE(pc2.importFrom(notARecord), -1);
    QCOMPARE(pc2.importFrom(dir.filePath(QStringLiteral("missing.huruf"))), -1);
    QCOMPARE(pc2.turns(std::nullopt).size(), 4);
    // A bad file to import is no trouble with this PC's own record, so it raises no problem here.
    QVERIFY(pc2.problem().isEmpty());
}

void TestRecord::csvHasAByteOrderMarkAndARowPerTurn()
{
    QTemporaryDir dir;
    Record record(dir.filePath(QStringLiteral("r.sqlite")));
    // The comma in the name forces quotes around that field; without them the row would gain a
    // column.
    const qint64 sara = *record.addChild(QStringLiteral("سارة, الصغيرة"), QStringLiteral("cat"));
    const qint64 omar = *record.addChild(QStringLiteral("عمر"), QStringLiteral("cat"));
    Turn wrong = turn(sara, "ب", "ت", QDateTime(QDate(2026, 12, 1), QTime(9, 30, 5)));
    wrong.id = QStringLiteral("t1");
    Turn missed = turn(sara, "ث", "", QDateTime(QDate(2026, 12, 1), QTime(9, 31)));
    missed.id = QStringLiteral("t2");
    Turn other = turn(omar, "ب", "ب");
    QVERIFY(record.addTurn(wrong) && record.addTurn(missed) && record.addTurn(other));

    const QString csv = dir.filePath(QStringLiteral("sara.csv"));
    QVERIFY(record.exportCsv(sara, csv));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A wrong click is written as 0, while a missed turn leaves clicked, right and ms empty, so
    // its -1 does not reach the file. Children appear by name, choices are joined by spaces, and
    // each line ends in CRLF. Omar's turn is absent.
    QCOMPARE(file.readAll(),
             QByteArray("\xEF\xBB\xBF"
                        "id,child,session,activity,screen,material,target,choices,clicked,right,ms,at\r\n"
                        "t1,\"سارة, الصغيرة\",s,letters,frmgameB,مجموعة 2,ب,ب ت ث ي,ت,0,800,2026-12-01 09:30:05\r\n"
                        "t2,\"سارة, الصغيرة\",s,letters,frmgameB,مجموعة 2,ث,ب ت ث ي,,,,2026-12-01 09:31:00\r\n"));
    // Closed first: Windows replaces no file that is open.
    file.close();
    QVERIFY(record.exportCsv(std::nullopt, csv));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The heading and three turns. Had the second export been appended to the first, there would
    // be 7.
    QCOMPARE(file.readAll().count("\r\n"), 4);
}

// Supplies main() and the application object, which applicationDirPath() in helperProgram needs.
QTEST_MAIN(TestRecord)
#include "tst_record.moc"
