#pragma once

#include <QString>

#include <memory>

#include "documents/payments/JournalNumber.h"

namespace db {
class Database;
class Query;
class Transaction;
}  // namespace db

// JournalNumber::find for a run over many documents: each form of the look (a firm's number, a
// centre's number) is prepared once, on its first use, and executed for every number after.
class JournalNumberLookup {
public:
    JournalNumberLookup(db::Database& firm, db::Transaction& tx);
    ~JournalNumberLookup();

    JournalNumber find(const QString& number, const QString& centre, JournalNumber::Scope scope);

private:
    db::Database& firm_;
    db::Transaction& tx_;
    std::unique_ptr<db::Query> byFirm_, byCentre_;
};
