#pragma once

#include <QString>

namespace db {
class Database;
class Transaction;
}  // namespace db

// The plain accessor of SYSTEMINFO_F in the firm database: keys are used exactly as given
// (unlike TSyI, which lower-cases them). Each call ends with a commit-retaining of the
// transaction it is given (the data module's main transaction).

// The stored value, or the default when there is no row or the value is empty.
QString GetSystemInfo(db::Database& firm, db::Transaction& tx, const QString& key,
                      const QString& defaultValue = {});
// Stores the value under the key in one statement (replaces an existing row).
void SetSystemInfo(db::Database& firm, db::Transaction& tx, const QString& key,
                   const QString& value);
void DeleteSystemInfo(db::Database& firm, db::Transaction& tx, const QString& key);
