// Each child's record.
#include "record.h"

#include "recordstore.h"

#include <QStandardPaths>

QString Record::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/record.sqlite");
}

Record::Record(const QString &path, QObject *parent)
    : QObject(parent), m_store(std::make_unique<RecordStore>(path))
{
}

Record::~Record() = default;

QString Record::path() const { return m_store->path(); }
QList<Child> Record::children() const { return {}; }
std::optional<Child> Record::childNamed(const QString &) const { return std::nullopt; }
std::optional<qint64> Record::addChild(const QString &, const QString &) { return std::nullopt; }
bool Record::renameChild(qint64, const QString &) { return false; }
bool Record::setChildPicture(qint64, const QString &) { return false; }
bool Record::removeChild(qint64) { return false; }
void Record::setPlayer(std::optional<qint64> child) { m_player = child; }
std::optional<qint64> Record::player() const { return m_player; }
QString Record::beginSession() { return {}; }
void Record::endSession() {}
bool Record::addTurn(const Turn &) { return false; }
QList<Turn> Record::turns(std::optional<qint64>) const { return {}; }
bool Record::exportCsv(std::optional<qint64>, const QString &) const { return false; }
bool Record::exportTo(const QString &) const { return false; }
int Record::importFrom(const QString &) { return -1; }
QString Record::problem() const { return {}; }
