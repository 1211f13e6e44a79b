#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Firebird {
class ITransaction;
}

namespace db {

class Database;
class Query;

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

    // Writes held back until the unit of work saves, so an edit holds no row of them while it
    // is open: they run in order when the saver takes and runs them, or at the latest at the
    // commit, and are dropped with a rollback.
    void holdUntilSave(std::function<void()> write);
    std::vector<std::function<void()>> takeHeldWrites();
    // Takes and runs them, all or nothing: when one fails, what those before it wrote is taken
    // back (a savepoint on each database) and all are held again, so the next try runs each
    // once. The commits run them so.
    void runHeldWrites();
    bool hasHeldWrites() const { return !held_.empty(); }
    // Drops the write held last (tried and refused, or part of an action that failed after it).
    void dropLastHeldWrite();
    // Runs the held writes without taking them (for a read that must see them; see
    // Savepoint::readThroughHeld). While they are applied, heldApplied() is true.
    void applyHeldWrites();
    bool heldApplied() const { return heldApplied_; }
    void setHeldApplied(bool applied) { heldApplied_ = applied; }

    // Rows written by its statements and neither committed nor taken back yet: the number of
    // the user action (ActionUnit) during which the first of them was written, 0 when outside
    // any; nothing when there are none.
    std::optional<std::uint64_t> pendingWritesSince() const { return pendingSince_; }
    void noteWrite();
    // A savepoint taken back: the pending writes are again what they were when it was taken.
    void restorePendingWrites(std::optional<std::uint64_t> since) { pendingSince_ = since; }

    // Runs a statement without parameters or rows (a savepoint's) on one of its databases. It
    // is prepared once per database and kept until the transaction ends (commit or rollback;
    // the retaining forms keep it), so a run that takes a savepoint per row does not have the
    // engine parse one per row, and an ended transaction holds no statement of its databases.
    void executeSimple(Database& db, const QString& sql);

    // Sets the databases the next start spans; the transaction must not be active.
    void setDatabases(std::vector<Database*> databases);
    const std::vector<Database*>& databases() const { return databases_; }
    TxKind kind() const { return kind_; }
    Firebird::ITransaction* handle() const { return tra_; }

private:
    std::vector<Database*> databases_;
    TxKind kind_;
    Firebird::ITransaction* tra_ = nullptr;
    std::vector<std::function<void()>> held_;
    bool heldApplied_ = false;
    std::optional<std::uint64_t> pendingSince_;
    struct Prepared {
        Database* db;
        QString sql;
        std::unique_ptr<Query> query;
    };
    std::vector<Prepared> prepared_;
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
