// Each child's record: the children, their sessions and every answer, kept
// in one SQLite file that is made only when the first child is added.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct Child
{
    qint64 id = 0;
    QString name;
    QString picture; // picture key, e.g. "cat"
    QDateTime lastPlayed;
};

struct Turn
{
    QString id; // unique (QUuid), so that a class's files merge without doubles
    qint64 child = 0;
    QString session;
    QString activity;
    QString screen;
    QString material; // the group or letter loaded
    QString target;
    QStringList choices;
    QString clicked; // empty: missed
    bool right = false;
    int ms = -1;
    QDateTime at;
};

class RecordStore;
struct Report;

class Record : public QObject
{
    Q_OBJECT
public:
    static QString defaultPath(); // QStandardPaths::AppDataLocation + "/record.sqlite"
    // Opens only a file that exists, when first asked; without one, nothing
    // is written until the first child is added.
    explicit Record(const QString &path = defaultPath(), QObject *parent = nullptr);
    ~Record() override;

    QString path() const;

    QList<Child> children() const; // last played first, then by name
    std::optional<Child> childNamed(const QString &name) const;
    std::optional<qint64> addChild(const QString &name, const QString &picture); // the first one creates the file
    bool renameChild(qint64 id, const QString &name);
    bool setChildPicture(qint64 id, const QString &picture);
    bool removeChild(qint64 id); // and that child's turns

    void setPlayer(std::optional<qint64> child); // nullopt: a guest, nothing is recorded
    std::optional<qint64> player() const;

    // The recorder's: a session of the player's, from now until endSession.
    QString beginSession();
    void endSession();
    QString session() const { return m_session; } // empty: none begun

    bool addTurn(const Turn &turn); // one transaction, committed at once
    QList<Turn> turns(std::optional<qint64> child) const;

    bool exportCsv(std::optional<qint64> child, const QString &file) const; // UTF-8 with BOM, a row per turn
    bool exportTo(const QString &file) const; // a whole record, for another PC
    int importFrom(const QString &file); // rows added; the same file twice adds nothing; -1 on failure

    QString problem() const; // empty while all is well

    // Caps the file's size (0, the default: as large as the disk allows);
    // past it the record behaves as on a full disk. For a browser's quota.
    void setSizeLimit(qint64 bytes);

signals:
    void problemRaised(const QString &line); // once per problem, for the teacher's page
    // The file changed on disk (each commit). The web build keeps its
    // storage in step on it.
    void written();

private:
    friend Report buildReport(const Record &, std::optional<qint64>, QDate, int);

    bool ensureOpen(bool create) const;
    bool write(bool create, const std::function<bool(RecordStore &)> &fn);
    void failed() const;
    QString moveAside() const;
    void raise(const QString &line) const;

    std::unique_ptr<RecordStore> m_store;
    // Forgotten with a damaged file: the fresh one knows neither.
    mutable std::optional<qint64> m_player;
    mutable QString m_session;
    qint64 m_sizeLimit = 0;
    mutable QString m_problem;
};
