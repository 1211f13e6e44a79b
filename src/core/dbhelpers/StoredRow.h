#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "platform/db/Value.h"

namespace db {
class Database;
class Dataset;
class Transaction;
struct UpdateSql;
}  // namespace db

// A record's row as it was read (or last saved), so that a save writes only the columns the
// user changed since, each only where it still holds what was read.
class StoredRow {
public:
    void remember(const db::Dataset& row);
    // The column's present value, filled in for the edit (an empty flag shown as 'F'), is no
    // change of the user's; the save still checks it against what was read.
    void filledIn(const db::Dataset& row, const QString& column);
    // The row's columns that differ from what was read, but for `except`.
    QStringList changed(const db::Dataset& row, const QStringList& except = {}) const;
    // Writes the changed columns through `update`'s statement, the row found by its key as
    // read. False when the row is there no more or another workstation changed one of the
    // columns meanwhile; true when it was written or nothing was changed.
    bool writeChanged(db::Database& db, db::Transaction& tx, const db::UpdateSql& update,
                      const db::Dataset& row, const QStringList& except = {}) const;

private:
    QHash<QString, db::Value> values_;  // as read
    QHash<QString, db::Value> shown_;   // as read, or as filled in

};
