#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

#include "platform/db/Value.h"

namespace db {
class Database;
class Dataset;
class Transaction;
}  // namespace db

// The one row of a table that a record window edits, read by its key with the table's
// update statements; or an empty dataset ready for a new row.
class RecordRow {
public:
    // The row of the table whose key fields (";"-list) have the values; eof() when gone.
    static std::unique_ptr<db::Dataset> open(db::Database& database, db::Transaction& tx,
                                             const QString& table, const QString& keyFields,
                                             const QVector<db::Value>& key);
    // A dataset over the table in insert state with a new row appended.
    static std::unique_ptr<db::Dataset> append(db::Database& database, db::Transaction& tx,
                                               const QString& table, const QString& keyFields);
};
