/*
 * Wraps a SAVEPOINT inside a running transaction. The constructor sets it, release() keeps the
 * work done after it, and rollback() undoes that work and puts back the transaction's record of
 * pending writes; an open savepoint is rolled back when destroyed. The static helpers build on it:
 * commitWhole commits only when the work succeeds, and retryOnConflict repeats work after update
 * conflicts with growing pauses. Writes can also be held by the transaction until a save:
 * holdTried tries each one in a savepoint that is undone afterward, readThroughHeld applies the
 * held writes only for the length of a read, and saveWithHeld replays them with the work before
 * committing.
 */
#include "platform/db/Savepoint.h"

#include <QRandomGenerator>
#include <QThread>

#include <vector>

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace db {

Savepoint::Savepoint(Database& database, Transaction& tx, QString name)
    : db_(database), tx_(tx), name_(std::move(name)) {
    tx_.ensureStarted();
    // Taken before the savepoint exists, so rollback() can return the transaction's count of
    // pending writes to this value.
    pendingBefore_ = tx_.pendingWritesSince();
    exec(QStringLiteral("SAVEPOINT ") + name_);
    open_ = true;
}

Savepoint::~Savepoint() {
    if (!open_) return;
    try {
        rollback();
    } catch (const Error&) {
        // The transaction itself is gone: nothing after the savepoint is kept anyway.
    }
}

void Savepoint::exec(const QString& sql) { tx_.executeSimple(db_, sql); }

void Savepoint::release() {
    if (!open_) return;
    // Cleared before the statement runs, so a failing release is not followed by a second attempt
    // in the destructor.
    open_ = false;
    exec(QStringLiteral("RELEASE SAVEPOINT ") + name_ + QStringLiteral(" ONLY"));
}

void Savepoint::rollback() {
    if (!open_) return;
    open_ = false;
    exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_);
    // Writes undone by the rollback no longer count as pending.
    tx_.restorePendingWrites(pendingBefore_);
    // Rolling back keeps the savepoint itself, so it is released here too; ONLY removes this
    // savepoint and no other.
    exec(QStringLiteral("RELEASE SAVEPOINT ") + name_ + QStringLiteral(" ONLY"));
}

bool Savepoint::commitWhole(Database& database, Transaction& tx, const QString& name,
                            const std::function<bool()>& work) {
    Savepoint savepoint(database, tx, name);
    try {
        if (!work()) {
            savepoint.rollback();
            return false;
        }
    } catch (...) {
        try {
            savepoint.rollback();
        } catch (const Error&) {
            // The transaction itself is gone: nothing of the work is kept anyway.
        }
        throw;
    }
    savepoint.release();
    // The work is committed, and the transaction is kept running for later statements.
    tx.commitRetaining();
    return true;
}

void Savepoint::retryOnConflict(Database& database, Transaction& tx, const QString& name,
                                const std::function<void()>& work, int attempts) {
    for (int attempt = 1;; ++attempt) {
        Savepoint savepoint(database, tx, name);
        try {
            work();
            savepoint.release();
            return;
        } catch (const Error& e) {
            savepoint.rollback();
            if (!e.isUpdateConflict() || attempt >= attempts) throw;
        } catch (...) {
            savepoint.rollback();
            throw;
        }
        // The pause grows with each attempt: 20–39 ms after the first, 40–59 ms after the second.
        QThread::msleep(20 * attempt + QRandomGenerator::global()->bounded(20));
    }
}

void Savepoint::readThroughHeld(Database& database, Transaction& tx,
                                const std::function<void()>& read) {
    // With nothing held, or with the held writes already applied by an enclosing read, the read
    // runs directly.
    if (!tx.hasHeldWrites() || tx.heldApplied()) {
        read();
        return;
    }
    constexpr int kAttempts = 5;
    for (int attempt = 1;; ++attempt) {
        Savepoint savepoint(database, tx, QStringLiteral("HELD_READ"));
        // Set while the held writes are applied, so that a holdTried call inside the read runs its
        // write directly instead of nesting another read.
        tx.setHeldApplied(true);
        try {
            tx.applyHeldWrites();
            read();
            tx.setHeldApplied(false);
            // The savepoint is rolled back even on success, so the held writes are never left
            // applied and stay held until the save.
            savepoint.rollback();
            return;
        } catch (const Error& e) {
            tx.setHeldApplied(false);
            savepoint.rollback();
            if (!e.isUpdateConflict() || attempt >= kAttempts) throw;
        } catch (...) {
            tx.setHeldApplied(false);
            savepoint.rollback();
            throw;
        }
        QThread::msleep(20 * attempt + QRandomGenerator::global()->bounded(20));
    }
}

void Savepoint::holdTried(Database& database, Transaction& tx, std::function<void()> write,
                          const std::function<void()>& then) {
    tx.ensureStarted();
    if (tx.heldApplied()) {
        // Inside a read through the held writes: what is held is applied already.
        write();
        if (then) then();
        // The write is also held, so that the final save replays it.
        tx.holdUntilSave(std::move(write));
        return;
    }
    tx.holdUntilSave(std::move(write));
    try {
        readThroughHeld(database, tx, [&] {
            if (then) then();
        });
    } catch (...) {
        // A write whose try failed is removed from the held writes, so the failure leaves nothing
        // behind.
        tx.dropLastHeldWrite();
        throw;
    }
}

void Savepoint::saveWithHeld(Database& database, Transaction& tx, const QString& name,
                             const std::function<void()>& work, bool retaining) {
    std::vector<std::function<void()>> held = tx.takeHeldWrites();
    bool written = false;
    try {
        retryOnConflict(database, tx, name, [&] {
            // The held writes are replayed in order before the work, inside the same retried
            // savepoint.
            for (const auto& write : held) write();
            work();
        });
        written = true;
        retaining ? tx.commitRetaining() : tx.commit();
    } catch (...) {
        // Taken back with the step, or gone with the transaction: held again. A commit that
        // failed in a running transaction keeps them written there, so they are not.
        if (!written || !tx.isActive()) {
            tx.takeHeldWrites();
            for (auto& write : held) tx.holdUntilSave(std::move(write));
        }
        throw;
    }
}

}  // namespace db
