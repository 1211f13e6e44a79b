#pragma once

#include <QString>

#include "platform/db/Savepoint.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// One unit of work inside the shared editing transaction: a savepoint taken at the start is
// rolled back when the work does not finish, so a change of many rows is made whole or not
// at all; finish() keeps it and commits retaining.
class SharedWork {
public:
    SharedWork(db::Database& database, db::Transaction& tx);
    SharedWork(const SharedWork&) = delete;
    SharedWork& operator=(const SharedWork&) = delete;

    db::Database& database() const { return db_; }
    db::Transaction& tx() const { return tx_; }
    void exec(const QString& sql);
    void finish();

private:
    db::Database& db_;
    db::Transaction& tx_;
    db::Savepoint savepoint_;
};
