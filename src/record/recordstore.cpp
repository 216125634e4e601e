// The record's SQLite file: the schema, its migrations and the queries.
#include "recordstore.h"

RecordStore::RecordStore(const QString &path) : m_path(path) {}
RecordStore::~RecordStore() = default;
