// Each child's record: what Record promises (one file, made only with the
// first child; each answer committed at once; a bad disk told once and
// played through) over the queries of RecordStore.
#include "record.h"

#include "recordstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>

// The folder depends on the application name, so main sets that before it makes the Record.
QString Record::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/record.sqlite");
}

Record::Record(const QString &path, QObject *parent)
    : QObject(parent), m_store(std::make_unique<RecordStore>(path))
{
    // Opened when first asked: a menu that never needs the record never
    // waits for it.
}

// A session still open gets its end time here.
Record::~Record()
{
    endSession();
}

QString Record::path() const
{
    return m_store->path();
}

// Tries to open an existing file first, so a damaged one is reported even if nothing has been read
// yet. It never creates a file.
QString Record::problem() const
{
    ensureOpen(false);
    return m_problem;
}

// Says a line once and stays quiet while the same problem repeats; a successful write clears it,
// so a later return is told again. The const_cast is there because const readers can meet a
// problem too.
void Record::raise(const QString &line) const
{
    if (line == m_problem)
        return;
    m_problem = line;
    std::fprintf(stderr, "huruf: %s\n", qPrintable(line));
    emit const_cast<Record *>(this)->problemRaised(line);
}

bool Record::ensureOpen(bool create) const
{
    if (m_store->isOpen())
        return true;
    // No file yet is the normal state before the first child, so this returns without raising a
    // problem.
    if (!QFileInfo::exists(m_store->path()) && !create)
        return false;
    // failed() may have put a fresh store in place of a damaged one, so the store is asked again
    // before giving up.
    if (!m_store->open(create)) {
        failed();
        if (!m_store->isOpen())
            return false;
    }
    // A limit set while the store was closed takes effect here.
    if (m_sizeLimit > 0)
        m_store->setSizeLimit(m_sizeLimit);
    return true;
}

// What the store just failed at, told once; a broken file is put aside and
// a fresh one started in its place.
void Record::failed() const
{
    const QString where = QDir::toNativeSeparators(m_store->path());
    switch (m_store->failure()) {
    case RecordStore::Failure::None:
        return;
    case RecordStore::Failure::Corrupt: {
        // Copied before the store is closed and reopened, since the message needs the first error
        // and, if the new file fails as well, the second one too.
        const QString error = m_store->error();
        m_store->close();
        // These ids belong to the file being put aside and mean nothing in the new one. A player
        // has to be set again before turns are recorded.
        m_player.reset();
        m_session.clear();
        const QString aside = QDir::toNativeSeparators(moveAside());
        if (m_store->open(true))
            raise(QStringLiteral("the record %1 is damaged (%2): it is kept as %3 and a new one begun")
                      .arg(where, error, aside));
        else
            raise(QStringLiteral("the record %1 is damaged (%2): it is kept as %3; nothing is recorded now (%4)")
                      .arg(where, error, aside, m_store->error()));
        return;
    }
    case RecordStore::Failure::Newer:
        m_store->close();
        raise(m_store->error() + QStringLiteral(": it is left as it is and nothing is recorded"));
        return;
    // The store is not closed here, so later writes try again and recording resumes once one
    // succeeds.
    case RecordStore::Failure::Other:
        raise(QStringLiteral("the record %1 cannot be written (%2): playing on without recording")
                  .arg(where, m_store->error()));
        return;
    }
}

// Call it with the store closed, as failed() does, so that no open connection holds the files
// being renamed.
QString Record::moveAside() const
{
    const QString path = m_store->path();
    QString suffix =
        QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // A taken name gets ~2, then ~3. Cutting at the tilde first keeps the numbers from piling up
    // as ~2~3.
    for (int n = 2; QFileInfo::exists(path + suffix); ++n)
        suffix = suffix.section(QLatin1Char('~'), 0, 0) + QStringLiteral("~%1").arg(n);
    // The journal files go with it: they belong to that file and no other.
    for (const QString &part : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(path + part))
            QFile::rename(path + part, path + suffix + part);
    }
    return path + suffix;
}

// The way every change to this record goes. With create false and no file it returns false
// quietly. fn may also return false without a store failure, as when no row matched; failed()
// raises nothing for Failure::None.
bool Record::write(bool create, const std::function<bool(RecordStore &)> &fn)
{
    if (!ensureOpen(create))
        return false;
    if (!m_store->write([&] { return fn(*m_store); })) {
        failed();
        return false;
    }
    // Clearing the line lets raise tell the same problem again if it comes back.
    m_problem.clear();
    emit written();
    return true;
}

// Kept for the next opening as well as applied to a store already open. Zero or less is not
// applied on opening.
void Record::setSizeLimit(qint64 bytes)
{
    m_sizeLimit = bytes;
    if (m_store->isOpen())
        m_store->setSizeLimit(bytes);
}

QList<Child> Record::children() const
{
    if (!ensureOpen(false))
        return {};
    // Clears any older failure, so that the check below speaks of this query alone.
    m_store->resetFailure();
    QList<Child> list = m_store->children();
    if (m_store->failure() != RecordStore::Failure::None)
        failed();
    return list;
}

// The given name is trimmed and must then match exactly, upper and lower case included. No match
// and no file both give nullopt.
std::optional<Child> Record::childNamed(const QString &name) const
{
    for (const Child &c : children())
        if (c.name == name.trimmed())
            return c;
    return std::nullopt;
}

// Gives nullopt for an empty name, a name already taken or a failed write. Names must be unique
// because importFrom matches children by them. This and importFrom are the calls that may create
// the file.
std::optional<qint64> Record::addChild(const QString &name, const QString &picture)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || childNamed(trimmed))
        return std::nullopt;
    std::optional<qint64> id;
    // The id is set inside the write, but it is handed out only if the whole write succeeded.
    if (!write(true, [&](RecordStore &s) { return (id = s.insertChild(trimmed, picture)).has_value(); }))
        return std::nullopt;
    return id;
}

bool Record::renameChild(qint64 id, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return false;
    // If the name is already this child's own, there is nothing to write and the call succeeds; if
    // it is another child's, it fails.
    if (const auto other = childNamed(trimmed))
        return other->id == id;
    return write(false, [&](RecordStore &s) {
        QSqlQuery q = s.prepare(QStringLiteral("UPDATE children SET name = ? WHERE id = ?"));
        q.addBindValue(trimmed);
        q.addBindValue(id);
        // An unknown id changes no row, and that counts as failure.
        return s.run(q) && q.numRowsAffected() == 1;
    });
}

bool Record::setChildPicture(qint64 id, const QString &picture)
{
    return write(false, [&](RecordStore &s) {
        QSqlQuery q = s.prepare(QStringLiteral("UPDATE children SET picture = ? WHERE id = ?"));
        q.addBindValue(picture);
        q.addBindValue(id);
        return s.run(q) && q.numRowsAffected() == 1;
    });
}

// Turns and sessions go before the child in a single write, so no rows are left that point to a
// child who is gone.
bool Record::removeChild(qint64 id)
{
    const bool removed = write(false, [&](RecordStore &s) {
        for (const char *table : {"turns", "sessions"}) {
            // SQL cannot bind a table name, so it is put into the text; it comes only from the two
            // literals above.
            QSqlQuery q = s.prepare(QStringLiteral("DELETE FROM %1 WHERE child = ?").arg(QLatin1String(table)));
            q.addBindValue(id);
            if (!s.run(q))
                return false;
        }
        QSqlQuery q = s.prepare(QStringLiteral("DELETE FROM children WHERE id = ?"));
        q.addBindValue(id);
        return s.run(q) && q.numRowsAffected() == 1;
    });
    if (removed && m_player == id) {
        // Cleared without endSession, because the session's row has just been deleted.
        m_session.clear();
        m_player.reset();
    }
    return removed;
}

// Setting the same child again keeps the session running; another child, or none, ends it. A new
// session starts only with beginSession.
void Record::setPlayer(std::optional<qint64> child)
{
    if (child != m_player)
        endSession();
    m_player = child;
}

std::optional<qint64> Record::player() const
{
    return m_player;
}

QString Record::beginSession()
{
    // Ended before the player is checked, because this write may find the file damaged and
    // failed() then clears the player.
    endSession();
    if (!m_player)
        return {};
    m_session = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const qint64 child = *m_player;
    // One time for both rows, so the session and the child's last_played agree.
    const QDateTime now = QDateTime::currentDateTime();
    write(false, [&](RecordStore &s) {
        if (!s.insertSession(m_session, child, now))
            return false;
        QSqlQuery q = s.prepare(QStringLiteral("UPDATE children SET last_played = ? WHERE id = ?"));
        q.addBindValue(storedTime(now));
        q.addBindValue(child);
        return s.run(q);
    });
    // The id comes back even if the row could not be written, unless damage was found, in which
    // case failed() has emptied it.
    return m_session;
}

void Record::endSession()
{
    if (m_session.isEmpty())
        return;
    // Emptied before the write, so a second call, even one made from a handler of written, finds
    // no session to end.
    const QString id = std::exchange(m_session, QString());
    write(false, [&](RecordStore &s) { return s.endSession(id, QDateTime::currentDateTime()); });
}

// Fills in what the caller left out: child 0 stands for the current player, and an empty id, an
// empty session and an invalid time get a new id, the open session and the present time. Returns
// false if there is no player to stand in.
bool Record::addTurn(const Turn &turn)
{
    Turn t = turn;
    if (t.child == 0) {
        if (!m_player)
            return false;
        t.child = *m_player;
    }
    if (t.id.isEmpty())
        t.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (t.session.isEmpty())
        t.session = m_session;
    if (!t.at.isValid())
        t.at = QDateTime::currentDateTime();
    return write(false, [&](RecordStore &s) { return s.insertTurn(t); });
}

// Without a child it gives the turns of all children, as exportCsv can ask for. No file gives an
// empty list.
QList<Turn> Record::turns(std::optional<qint64> child) const
{
    if (!ensureOpen(false))
        return {};
    m_store->resetFailure();
    QList<Turn> list = m_store->turns(child);
    if (m_store->failure() != RecordStore::Failure::None)
        failed();
    return list;
}

namespace {

QString csvField(const QString &s)
{
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')))
        return s;
    // Quotes inside are doubled: a,"b" becomes "a,""b""". The copy is needed because replace
    // changes the string it is called on.
    return QLatin1Char('"') + QString(s).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

bool Record::exportCsv(std::optional<qint64> child, const QString &file) const
{
    QHash<qint64, QString> names;
    for (const Child &c : children())
        names.insert(c.id, c.name);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves an earlier file whole.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The byte-order mark tells spreadsheet programs that this is UTF-8.
    QByteArray text("\xEF\xBB\xBF");
    text += "id,child,session,activity,screen,material,target,choices,clicked,right,ms,at\r\n";
    for (const Turn &t : turns(child)) {
        // The fields must keep the order of the header line. A turn with no click leaves right
        // blank, since 0 would read as a wrong answer; a negative ms is blank as well.
        const QStringList row{t.id,
                              names.value(t.child),
                              t.session,
                              t.activity,
                              t.screen,
                              t.material,
                              t.target,
                              t.choices.join(QLatin1Char(' ')),
                              t.clicked,
                              t.clicked.isEmpty() ? QString() : QString::number(int(t.right)),
                              t.ms < 0 ? QString() : QString::number(t.ms),
                              t.at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
        QStringList fields;
        for (const QString &f : row)
            fields << csvField(f);
        text += fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    out.write(text);
    // Also reports a failure of the write above, since QSaveFile remembers it and then refuses to
    // commit.
    return out.commit();
}

// Copies the record itself, a file that importFrom can read; false when there is none yet.
bool Record::exportTo(const QString &file) const
{
    if (!ensureOpen(false))
        return false;
    return m_store->copyTo(file);
}

int Record::importFrom(const QString &file)
{
    // The file is read from a copy, so that bringing an older one up to date
    // never touches the teacher's own.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("import.sqlite"));
    if (!dir.isValid() || !QFile::copy(file, copy))
        return -1;
    // Declared after the temporary folder and so destroyed before it, which lets go of the copy
    // before the folder is deleted.
    RecordStore other(copy);
    if (!other.open(false))
        return -1;
    const QList<Child> theirChildren = other.children();
    const QList<RecordStore::Session> theirSessions = other.sessions();
    const QList<Turn> theirTurns = other.turns(std::nullopt);
    // One check after the three reads; nothing has been written to our record yet.
    if (other.failure() != RecordStore::Failure::None)
        return -1;
    other.close();

    // Children are the same child by name on every PC of a class.
    int added = 0;
    // All of it is one write, so the first failing insert ends the import with -1.
    const bool done = write(true, [&](RecordStore &s) {
        QHash<QString, qint64> ours;
        for (const Child &c : s.children())
            ours.insert(c.name, c.id);
        // Maps their child ids to ours, as each file numbers its own children. If their child 3
        // has the name of our child 7, the sessions and turns of 3 are stored under 7.
        QHash<qint64, qint64> idOf;
        for (const Child &c : theirChildren) {
            if (!ours.contains(c.name)) {
                const auto id = s.insertChild(c.name, c.picture);
                if (!id)
                    return false;
                // Added at once, so a second child of the same name in their file joins this one.
                ours.insert(c.name, *id);
            }
            idOf.insert(c.id, ours.value(c.name));
        }
        for (RecordStore::Session session : theirSessions) {
            session.child = idOf.value(session.child);
            if (!s.insertSession(session))
                return false;
        }
        for (Turn t : theirTurns) {
            t.child = idOf.value(t.child);
            bool isNew = false;
            if (!s.insertTurn(t, &isNew))
                return false;
            // Only turns that insertTurn reports as new are counted, so 0 means nothing was new,
            // while -1 means the import failed.
            added += isNew;
        }
        return true;
    });
    return done ? added : -1;
}
