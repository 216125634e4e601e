// The record's SQLite file: the schema, its migrations and the queries. It
// says what went wrong and leaves the deciding (move aside, tell, carry on)
// to Record.
#pragma once

#include "record.h"
#include "report.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

class QSqlQuery;

class RecordStore
{
public:
    // The schema's version, kept in PRAGMA user_version; a file of every
    // earlier version is migrated to it when opened.
    static constexpr int Version = 3;
    // How long a write waits for a second copy of the game to let go.
    static constexpr int BusyTimeoutMs = 5000;

    // What the last failure was, so that the caller can choose what to do.
    enum class Failure { None, Corrupt, Newer, Other };

    explicit RecordStore(const QString &path);
    ~RecordStore();

    QString path() const { return m_path; }
    bool isOpen() const { return m_db.isOpen(); }

    // Opens the file, or makes it (and its folder) when create is set, and
    // brings its schema up to Version.
    bool open(bool create);
    void close();

    Failure failure() const { return m_failure; }
    // Forgets the last failure, before a run of reads.
    void resetFailure()
    {
        m_failure = Failure::None;
        m_error.clear();
    }
    QString error() const { return m_error; }

    // One transaction around fn: committed when it returns true, rolled back
    // otherwise.
    bool write(const std::function<bool()> &fn);

    // A query on this file, prepared; false (and the error kept) on failure.
    bool run(QSqlQuery &query);
    QSqlQuery prepare(const QString &sql);
    bool exec(const QString &sql);

    // What is kept, one query each.
    QList<Child> children();
    std::optional<qint64> insertChild(const QString &name, const QString &picture);
    bool insertSession(const QString &id, qint64 child, const QDateTime &began);
    bool endSession(const QString &id, const QDateTime &ended);
    bool insertTurn(const Turn &turn, bool *added = nullptr);
    QList<Turn> turns(std::optional<qint64> child);
    struct Session
    {
        QString id;
        qint64 child = 0;
        QString began, ended; // as stored
    };
    QList<Session> sessions();
    bool insertSession(const Session &session);
    // Caps the file's size (0: as large as the disk allows); past it a write
    // fails as on a full disk.
    bool setSizeLimit(qint64 bytes);
    qint64 pageSize();

    // The report's queries. A try is an answer: a missed turn is no try.
    // A target's last n tries, under any of its spellings, and how many of
    // them were right.
    LetterShare lastTries(std::optional<qint64> child, const QStringList &spellings, int n);
    QList<Confusion> confusions(std::optional<qint64> child);
    // Tries per local day from `from` on; days without any are left out.
    QList<DayCount> triesPerDay(std::optional<qint64> child, const QDateTime &from);
    int medianMs(std::optional<qint64> child, const QDateTime &from);

    // A fresh copy of the whole file, as it stands now.
    bool copyTo(const QString &file);

    // The SQL each version adds to the one before, from an empty file (0).
    static QStringList migration(int toVersion);

private:
    bool fail(const QSqlError &error);
    int version(); // -1: unreadable
    bool checkVersion();
    bool migrate();

    QString m_path;
    QString m_connection;
    QSqlDatabase m_db;
    Failure m_failure = Failure::None;
    QString m_error;
};

// Times as kept in the file: UTC, to the millisecond, so that text order is
// time order.
QString storedTime(const QDateTime &t);
QDateTime fromStoredTime(const QString &s);
