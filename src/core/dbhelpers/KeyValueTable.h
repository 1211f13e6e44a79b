#pragma once

#include <QString>

#include <optional>

namespace db {
class Database;
class Transaction;
}  // namespace db

// One key/value table of the kind SYSTEMINFO_F: ID (the key, primary key) and "VALUE".
// Keys and values are always bound; a value is set by one statement, so concurrent writers
// of one key never leave it missing or collide on its key.
class KeyValueTable {
public:
    // The table must exist in the database; its name is taken from the metadata.
    KeyValueTable(db::Database& database, const QString& table);

    // The stored value; nullopt when the key has no row.
    std::optional<QString> read(db::Transaction& tx, const QString& key) const;
    // Like read, and locks the row until the transaction ends (no wait).
    std::optional<QString> readForUpdate(db::Transaction& tx, const QString& key) const;
    void write(db::Transaction& tx, const QString& key, const QString& value) const;
    // Adds a row for a key that has none; a concurrent writer of the same key makes it fail
    // with a unique-key or lock conflict instead of overwriting that writer's value.
    void insert(db::Transaction& tx, const QString& key, const QString& value) const;
    void remove(db::Transaction& tx, const QString& key) const;
    // Stores the value only where the key has no row or an empty value.
    void writeIfEmpty(db::Transaction& tx, const QString& key, const QString& value) const;

    db::Database& database() const { return db_; }

private:
    std::optional<QString> select(db::Transaction& tx, const QString& key, bool lock) const;

    db::Database& db_;
    QString table_;  // quoted
};
