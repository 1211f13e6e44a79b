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

// The same plain accessor in a short transaction of its own, so nothing of the caller's
// work is committed with it. Earlier versions of this program kept some plain keys
// lower-cased: such a row is read when the key has none of its own, and deleted with it.
QString GetSystemInfo(db::Database& firm, const QString& key, const QString& defaultValue = {});
void SetSystemInfo(db::Database& firm, const QString& key, const QString& value);
void DeleteSystemInfo(db::Database& firm, const QString& key);
