#pragma once

#include <vector>

namespace Firebird {
class ITransaction;
}

namespace db {

class Database;

// Transaction parameters, named by what the transaction is for.
enum class TxKind {
    Edit,      // read committed, record version, no wait: updates fail at once on conflict
    ReadList,  // read-only read committed: a list cursor that stays open while others write
    Report,    // read-only snapshot: one consistent view for a report
};

// A transaction over one or several databases (a two-phase commit spans them all).
class Transaction {
public:
    explicit Transaction(Database& db, TxKind kind = TxKind::Edit);
    Transaction(std::vector<Database*> databases, TxKind kind = TxKind::Edit);
    ~Transaction();  // rolls back when still active
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start();
    bool isActive() const { return tra_ != nullptr; }
    void commit();
    void commitRetaining();  // commits and keeps the context open
    void rollback();
    void rollbackRetaining();
    // Starts when not active (what every statement does before it runs).
    void ensureStarted();

    // Sets the databases the next start spans; the transaction must not be active.
    void setDatabases(std::vector<Database*> databases);
    const std::vector<Database*>& databases() const { return databases_; }
    TxKind kind() const { return kind_; }
    Firebird::ITransaction* handle() const { return tra_; }

private:
    std::vector<Database*> databases_;
    TxKind kind_;
    Firebird::ITransaction* tra_ = nullptr;
};

// A unit of work: commits on commit(), rolls back in its destructor otherwise.
class UnitOfWork {
public:
    UnitOfWork(Database& db, TxKind kind = TxKind::Edit) : tx_(db, kind) { tx_.start(); }
    Transaction& tx() { return tx_; }
    void commit() { tx_.commit(); }

private:
    Transaction tx_;
};

}  // namespace db
