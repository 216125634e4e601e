// The record's SQLite file: the schema, its migrations and the queries.
#pragma once

#include <QString>

class RecordStore
{
public:
    explicit RecordStore(const QString &path);
    ~RecordStore();
    QString path() const { return m_path; }

private:
    QString m_path;
};
