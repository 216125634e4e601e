// The record's SQLite file: the schema, its migrations and the queries.
#include "recordstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {

// SQLite's own result codes that mean the file itself is broken.
constexpr int SqliteCorrupt = 11;
constexpr int SqliteNotADatabase = 26;

// Choices are letters, marks and tatweels: never a space.
const QString ChoiceSeparator = QStringLiteral(" ");

// A null QString is bound as NULL; an empty text is what is meant.
QVariant text(const QString &s)
{
    // The text columns are NOT NULL, and their DEFAULT '' steps in only when a column is left out
    // of the INSERT, not when NULL is bound to it.
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

} // namespace

// Half past two in the afternoon at UTC+2 is kept as T12:30:00.000Z. Every text has the same width
// and zone, which the ORDER BY at, at >= ? and max() in the queries below rely on.
QString storedTime(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}

// The result is in UTC. A NULL column arrives here as an empty string and becomes an invalid
// QDateTime, which is how a child who has never played is told apart.
QDateTime fromStoredTime(const QString &s)
{
    return s.isEmpty() ? QDateTime() : QDateTime::fromString(s, Qt::ISODateWithMs);
}

// migrate() runs only the steps above the file's own version, so an edit to an older step never
// reaches a file already past it. A schema change needs a new case and a higher Version.
QStringList RecordStore::migration(int toVersion)
{
    switch (toVersion) {
    case 1:
        // The first record: children and their answers.
        return {
            QStringLiteral("CREATE TABLE children ("
                           " id INTEGER PRIMARY KEY,"
                           " name TEXT NOT NULL UNIQUE,"
                           " picture TEXT NOT NULL DEFAULT '')"),
            QStringLiteral("CREATE TABLE turns ("
                           " id TEXT PRIMARY KEY,"
                           " child INTEGER NOT NULL REFERENCES children(id),"
                           " session TEXT NOT NULL,"
                           " activity TEXT NOT NULL DEFAULT '',"
                           " screen TEXT NOT NULL DEFAULT '',"
                           " material TEXT NOT NULL DEFAULT '',"
                           " target TEXT NOT NULL DEFAULT '',"
                           " choices TEXT NOT NULL DEFAULT '',"
                           " clicked TEXT NOT NULL DEFAULT '',"
                           " right INTEGER NOT NULL DEFAULT 0,"
                           " ms INTEGER NOT NULL DEFAULT -1,"
                           " at TEXT NOT NULL)"),
        };
    // The INSERT builds one row per session id from its turns: turns at 9:00, 9:04 and 9:10 give
    // began 9:00 and ended 9:10. min(child) is there because the grouped row needs a single child.
    case 2:
        // Sessions of their own, with a start and an end; the sessions of
        // version 1 are known only by their turns.
        return {
            QStringLiteral("CREATE TABLE sessions ("
                           " id TEXT PRIMARY KEY,"
                           " child INTEGER NOT NULL REFERENCES children(id),"
                           " began TEXT NOT NULL,"
                           " ended TEXT)"),
            QStringLiteral("INSERT INTO sessions (id, child, began, ended)"
                           " SELECT session, min(child), min(at), max(at) FROM turns GROUP BY session"),
        };
    // The column must exist before the UPDATE fills it; a child without turns gets NULL. SQLite
    // uses a partial index only when the query's own WHERE implies the index's, so the report's
    // queries must keep their clicked <> '' (and right = 0) conditions.
    case 3:
        // Who played last comes first on the "who is playing" screen; the
        // report's queries each read one index, not the whole table.
        return {
            QStringLiteral("ALTER TABLE children ADD COLUMN last_played TEXT"),
            QStringLiteral("UPDATE children SET last_played ="
                           " (SELECT max(at) FROM turns WHERE turns.child = children.id)"),
            QStringLiteral("CREATE INDEX turns_by_child ON turns (child, at)"),
            QStringLiteral("CREATE INDEX turns_tries ON turns (target, at, right) WHERE clicked <> ''"),
            QStringLiteral("CREATE INDEX turns_child_tries ON turns (child, target, at, right) WHERE clicked <> ''"),
            QStringLiteral("CREATE INDEX turns_wrong ON turns (target, clicked, child)"
                           " WHERE clicked <> '' AND right = 0"),
            QStringLiteral("CREATE INDEX turns_answered ON turns (at, ms, child) WHERE clicked <> ''"),
        };
    default:
        // Version and the cases above must grow together: migrate() writes the new version number
        // after whatever statements it gets from here, even none.
        Q_ASSERT_X(false, "RecordStore::migration", "no such version");
        return {};
    }
}

// Qt keeps connections in one registry for the whole process, by name, and adding a name twice
// replaces the first. A random name lets several stores be open side by side. The file isn't
// touched before open().
RecordStore::RecordStore(const QString &path)
    : m_path(path), m_connection(QStringLiteral("record-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

RecordStore::~RecordStore()
{
    close();
}

void RecordStore::close()
{
    if (m_db.isOpen())
        m_db.close();
    // Qt wants no QSqlDatabase copy left in use when a connection is removed, so the member lets
    // go of it first. The failure and its text are left alone, so open() can close and still
    // report why.
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::removeDatabase(m_connection);
}

bool RecordStore::open(bool create)
{
    // Opening again starts from nothing: the old connection is dropped and the last failure
    // forgotten.
    close();
    m_failure = Failure::None;
    m_error.clear();
    const QFileInfo file(m_path);
    if (!file.exists()) {
        // No file yet is not a failure: the result is false while failure() stays None, which lets
        // a caller tell an absent record from a broken one.
        if (!create)
            return false;
        // SQLite makes a missing file but not a missing folder.
        if (!QDir().mkpath(file.absolutePath())) {
            m_failure = Failure::Other;
            m_error = QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(file.absolutePath()));
            return false;
        }
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!m_db.isValid()) {
        m_failure = Failure::Other;
        m_error = QStringLiteral("Qt's SQLite driver is missing");
        return false;
    }
    m_db.setDatabaseName(m_path);
    // Connect options count only when set before the connection is opened.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    if (!m_db.open()) {
        // The error has to be read before close(), which replaces m_db.
        fail(m_db.lastError());
        close();
        return false;
    }
    // A newer game's file is left exactly as it is: looked at before anything
    // else is done to it.
    // WAL: a second copy of the game reads while this one writes. FULL: each
    // answer is on the disk once its commit returns.
    if (!checkVersion() || !exec(QStringLiteral("PRAGMA journal_mode = WAL"))
        || !exec(QStringLiteral("PRAGMA synchronous = FULL")) || !migrate()) {
        close();
        return false;
    }
    return true;
}

// A file just made reads as 0, so it goes through every migration. This is also the first
// statement run on an opened file, and since SQLite reads a file lazily, one that isn't a database
// tends to show here and not in open().
int RecordStore::version()
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        fail(q.lastError());
        return -1;
    }
    return q.value(0).toInt();
}

// Only a higher number is refused, with its own Failure so that it isn't taken for damage. Lower
// ones, 0 included, pass and are left to migrate().
bool RecordStore::checkVersion()
{
    const int v = version();
    if (v < 0)
        return false;
    if (v > Version) {
        m_failure = Failure::Newer;
        m_error = QStringLiteral("%1 was written by a newer Huruf (version %2 of the record)")
                      .arg(QDir::toNativeSeparators(m_path))
                      .arg(v);
        return false;
    }
    return true;
}

bool RecordStore::migrate()
{
    const int v = version();
    if (v < 0)
        return false;
    // The usual case ends here, without taking the write lock.
    if (v == Version)
        return true;
    return write([&] {
        // Read again inside the write lock: a second copy may have migrated.
        const int from = version();
        if (from < 0 || from > Version)
            return false;
        // A file at version 1 runs steps 2 and 3. If another copy has just finished the work, from
        // equals Version and no step runs.
        for (int to = from + 1; to <= Version; ++to) {
            for (const QString &sql : migration(to))
                if (!exec(sql))
                    return false;
        }
        // user_version is part of the transaction, so the schema and its number are committed
        // together or not at all; a migration cut short starts again from the old version.
        return exec(QStringLiteral("PRAGMA user_version = %1").arg(Version));
    });
}

// Always returns false, so that callers can write "query || fail(error)".
bool RecordStore::fail(const QSqlError &error)
{
    // Extended result codes carry the primary code in their low byte: 267 is 11 + 256, and masking
    // gives 11, a corrupt file.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    m_failure = (code == SqliteCorrupt || code == SqliteNotADatabase) ? Failure::Corrupt : Failure::Other;
    m_error = error.text().trimmed();
    if (m_error.isEmpty())
        m_error = QStringLiteral("SQLite error %1").arg(error.nativeErrorCode());
    return false;
}

// Not to be nested: SQLite refuses a BEGIN inside a transaction. When fn returns false without a
// failed query, everything is rolled back and failure() stays None.
bool RecordStore::write(const std::function<bool()> &fn)
{
    resetFailure();
    // IMMEDIATE: the write lock is taken (or waited for) before any read, so
    // that two copies of the game never deadlock over an upgrade.
    if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    if (fn() && exec(QStringLiteral("COMMIT")))
        return true;
    const Failure failure = m_failure;
    const QString error = m_error;
    // Run on a bare query and not through exec(), so an error of its own doesn't replace the one
    // that led here; SQLite may already have rolled back by itself, as it can on a full disk.
    QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    m_failure = failure;
    m_error = error;
    return false;
}

QSqlQuery RecordStore::prepare(const QString &sql)
{
    QSqlQuery q(m_db);
    // Rows are not cached, so results can only be walked with next(), once.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(q.lastError());
    return q;
}

bool RecordStore::run(QSqlQuery &query)
{
    return query.exec() || fail(query.lastError());
}

bool RecordStore::exec(const QString &sql)
{
    QSqlQuery q(m_db);
    return q.exec(sql) || fail(q.lastError());
}

// An empty list can mean no children or a failed query; failure() tells which. The same holds for
// the other reads that return a list. "last_played IS NULL" is 0 or 1, which puts children who
// have never played last.
QList<Child> RecordStore::children()
{
    QList<Child> list;
    QSqlQuery q = prepare(QStringLiteral("SELECT id, name, picture, last_played FROM children"
                                         " ORDER BY last_played IS NULL, last_played DESC, name"));
    if (!run(q))
        return list;
    while (q.next())
        list.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                     fromStoredTime(q.value(3).toString())});
    return list;
}

// Names are UNIQUE, so a name already taken gives nullopt with Failure::Other. last_played stays
// NULL until the first turn.
std::optional<qint64> RecordStore::insertChild(const QString &name, const QString &picture)
{
    QSqlQuery q = prepare(QStringLiteral("INSERT INTO children (name, picture) VALUES (?, ?)"));
    q.addBindValue(text(name));
    q.addBindValue(text(picture));
    if (!run(q))
        return std::nullopt;
    return q.lastInsertId().toLongLong();
}

// An id already held keeps its first row and start, and the call still succeeds. ended stays NULL
// until endSession().
bool RecordStore::insertSession(const QString &id, qint64 child, const QDateTime &began)
{
    QSqlQuery q = prepare(QStringLiteral("INSERT INTO sessions (id, child, began) VALUES (?, ?, ?) ON CONFLICT (id) DO NOTHING"));
    q.addBindValue(id);
    q.addBindValue(child);
    q.addBindValue(storedTime(began));
    return run(q);
}

// Succeeds too when no session has this id: the UPDATE then changes no row.
bool RecordStore::endSession(const QString &id, const QDateTime &ended)
{
    QSqlQuery q = prepare(QStringLiteral("UPDATE sessions SET ended = ? WHERE id = ?"));
    q.addBindValue(storedTime(ended));
    q.addBindValue(id);
    return run(q);
}

// Two statements, the turn and its child's last_played, so call it inside write() to have both or
// neither.
bool RecordStore::insertTurn(const Turn &t, bool *added)
{
    // A turn already held (the same file imported twice) is skipped; any
    // other refusal is a failure.
    QSqlQuery q = prepare(QStringLiteral("INSERT INTO turns (id, child, session, activity, screen, material,"
                                         " target, choices, clicked, right, ms, at)"
                                         " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO NOTHING"));
    // Bound by position: the order must match the column list above.
    for (const QVariant &v :
         {text(t.id), QVariant(t.child), text(t.session), text(t.activity), text(t.screen), text(t.material),
          text(t.target), text(t.choices.join(ChoiceSeparator)), text(t.clicked), QVariant(int(t.right)),
          QVariant(t.ms), text(storedTime(t.at))})
        q.addBindValue(v);
    if (!run(q))
        return false;
    // The conflict clause turns a repeated id into a success that affects no rows, so this count
    // is what tells a new turn from a skipped one.
    if (added)
        *added = q.numRowsAffected() > 0;
    // With two arguments max() compares values within the row, and gives NULL if either is NULL,
    // hence the coalesce. Importing Monday's turns after Tuesday's leaves last_played at Tuesday.
    QSqlQuery played = prepare(QStringLiteral("UPDATE children SET last_played = max(coalesce(last_played, ''), ?)"
                                              " WHERE id = ?"));
    played.addBindValue(storedTime(t.at));
    played.addBindValue(t.child);
    return run(played);
}

// Without a child, everyone's turns. rowid settles turns with the same time.
QList<Turn> RecordStore::turns(std::optional<qint64> child)
{
    QList<Turn> list;
    QSqlQuery q = prepare(QStringLiteral("SELECT id, child, session, activity, screen, material, target, choices,"
                                         " clicked, right, ms, at FROM turns")
                          + (child ? QStringLiteral(" WHERE child = ?") : QString())
                          + QStringLiteral(" ORDER BY at, rowid"));
    if (child)
        q.addBindValue(*child);
    if (!run(q))
        return list;
    while (q.next()) {
        Turn t;
        t.id = q.value(0).toString();
        t.child = q.value(1).toLongLong();
        t.session = q.value(2).toString();
        t.activity = q.value(3).toString();
        t.screen = q.value(4).toString();
        t.material = q.value(5).toString();
        t.target = q.value(6).toString();
        // A turn without choices is stored as '', which a plain split would turn into a list
        // holding one empty string.
        t.choices = q.value(7).toString().split(ChoiceSeparator, Qt::SkipEmptyParts);
        t.clicked = q.value(8).toString();
        t.right = q.value(9).toBool();
        t.ms = q.value(10).toInt();
        t.at = fromStoredTime(q.value(11).toString());
        list.append(t);
    }
    return list;
}

QList<RecordStore::Session> RecordStore::sessions()
{
    QList<Session> list;
    QSqlQuery q = prepare(QStringLiteral("SELECT id, child, began, ended FROM sessions ORDER BY began"));
    if (!run(q))
        return list;
    while (q.next())
        list.append({q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toString()});
    return list;
}

bool RecordStore::insertSession(const Session &s)
{
    QSqlQuery q = prepare(QStringLiteral("INSERT INTO sessions (id, child, began, ended) VALUES (?, ?, ?, ?) ON CONFLICT (id) DO NOTHING"));
    q.addBindValue(s.id);
    q.addBindValue(s.child);
    q.addBindValue(s.began);
    // The other half of sessions(), where a NULL end is read as an empty string: a session that
    // never ended stays so when copied.
    q.addBindValue(s.ended.isEmpty() ? QVariant() : QVariant(s.ended));
    return run(q);
}

// The fallback is SQLite's usual default; it also keeps the division in setSizeLimit() from ever
// meeting a zero after a failed read.
qint64 RecordStore::pageSize()
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA page_size")) || !q.next())
        return 4096;
    return q.value(0).toLongLong();
}

bool RecordStore::setSizeLimit(qint64 bytes)
{
    // SQLite's own largest count stands for "no limit".
    constexpr qint64 NoLimit = 4294967294;
    // Rounded down to whole pages: 5000000 bytes at 4096 a page are 1220 pages. A limit below one
    // page still becomes 1, not 0. SQLite keeps this limit with the connection and not in the
    // file, so it has to be set again after each open().
    const qint64 pages = bytes > 0 ? std::max<qint64>(1, bytes / pageSize()) : NoLimit;
    return exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
}

namespace {

// Begins with AND, so it must follow a condition. The id is a number written into the SQL itself,
// which leaves the placeholders, and the order of binding, the same with or without a child.
QString forChild(std::optional<qint64> child)
{
    return child ? QStringLiteral(" AND child = %1").arg(*child) : QString();
}

} // namespace

// One placeholder per spelling, so two give IN (?,?), then n for the LIMIT. With fewer than n
// answers, tries is the number found: 3 right out of 4 gives tries 4, right 3. buildReport() fills
// in the letter.
LetterShare RecordStore::lastTries(std::optional<qint64> child, const QStringList &spellings, int n)
{
    LetterShare share;
    QStringList marks;
    for (int i = 0; i < spellings.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q = prepare(QStringLiteral("SELECT right FROM turns WHERE target IN (%1) AND clicked <> ''%2"
                                         " ORDER BY at DESC LIMIT ?")
                              .arg(marks.join(QLatin1Char(',')), forChild(child)));
    for (const QString &s : spellings)
        q.addBindValue(s);
    q.addBindValue(n);
    if (!run(q))
        return share;
    while (q.next()) {
        ++share.tries;
        share.right += q.value(0).toBool();
    }
    return share;
}

// Covers the whole history, with no starting day. Pairs have a direction: A clicked for B and B
// clicked for A are counted apart. Equal counts are ordered by the letters, so the list doesn't
// shuffle between reports.
QList<Confusion> RecordStore::confusions(std::optional<qint64> child)
{
    QList<Confusion> list;
    QSqlQuery q = prepare(QStringLiteral("SELECT target, clicked, count(*) AS c FROM turns"
                                         " WHERE clicked <> '' AND right = 0%1"
                                         " GROUP BY target, clicked ORDER BY c DESC, target, clicked")
                              .arg(forChild(child)));
    if (!run(q))
        return list;
    while (q.next())
        list.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
    return list;
}

// The stored UTC time is turned local before the day is cut off: at UTC+2 an answer at 23:30 UTC
// counts for the next day. buildReport() puts 0 on the days missing here.
QList<DayCount> RecordStore::triesPerDay(std::optional<qint64> child, const QDateTime &from)
{
    QList<DayCount> list;
    QSqlQuery q = prepare(QStringLiteral("SELECT date(at, 'localtime') AS day, count(*) FROM turns"
                                         " WHERE clicked <> '' AND at >= ?%1 GROUP BY day ORDER BY day")
                              .arg(forChild(child)));
    q.addBindValue(storedTime(from));
    if (!run(q))
        return list;
    while (q.next())
        list.append({QDate::fromString(q.value(0).toString(), Qt::ISODate), q.value(1).toInt()});
    return list;
}

// -1 when there is nothing to measure or a query fails. Turns whose ms is -1 have no time and are
// left out.
int RecordStore::medianMs(std::optional<qint64> child, const QDateTime &from)
{
    const QString where = QStringLiteral(" FROM turns WHERE clicked <> '' AND ms >= 0 AND at >= ?") + forChild(child);
    QSqlQuery count = prepare(QStringLiteral("SELECT count(*)") + where);
    count.addBindValue(storedTime(from));
    if (!run(count) || !count.next())
        return -1;
    const int n = count.value(0).toInt();
    if (n == 0)
        return -1;
    // The middle one, or the mean of the middle two.
    QSqlQuery q = prepare(QStringLiteral("SELECT ms") + where + QStringLiteral(" ORDER BY ms LIMIT ? OFFSET ?"));
    q.addBindValue(storedTime(from));
    q.addBindValue(n % 2 ? 1 : 2);
    // With n = 5 this skips 2 and takes the third; with n = 4 it skips 1 and takes the second and
    // third.
    q.addBindValue((n - 1) / 2);
    if (!run(q))
        return -1;
    qint64 sum = 0;
    int got = 0;
    while (q.next()) {
        sum += q.value(0).toLongLong();
        ++got;
    }
    // Divided by the rows that came, not by the LIMIT: the count was a separate read, and another
    // copy may have written in between. A fraction is dropped, so 900 and 1001 give 950.
    return got ? int(sum / got) : -1;
}

// VACUUM INTO reads through SQLite, so the copy includes commits still in the WAL, which copying
// the file alone could miss. It can't run inside a transaction, so don't call this within write().
bool RecordStore::copyTo(const QString &file)
{
    // Written beside it first: a failed export leaves an earlier one whole.
    const QString part = file + QStringLiteral(".part");
    // VACUUM INTO refuses a target that already has content, such as one left by an export that
    // was cut short.
    QFile::remove(part);
    QSqlQuery q = prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(part);
    if (!run(q)) {
        QFile::remove(part);
        return false;
    }
    // QFile::rename() doesn't overwrite, so the earlier export has to go first, and only now that
    // the new one is complete.
    QFile::remove(file);
    return QFile::rename(part, file);
}
