#include "platform/db/Savepoint.h"

#include <QRandomGenerator>
#include <QThread>

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace db {

Savepoint::Savepoint(Database& database, Transaction& tx, QString name)
    : db_(database), tx_(tx), name_(std::move(name)) {
    tx_.ensureStarted();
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

void Savepoint::exec(const QString& sql) {
    Query q(db_, tx_);
    q.setParamCheck(false);
    q.setSql(sql);
    q.execute();
}

void Savepoint::release() {
    if (!open_) return;
    open_ = false;
    exec(QStringLiteral("RELEASE SAVEPOINT ") + name_ + QStringLiteral(" ONLY"));
}

void Savepoint::rollback() {
    if (!open_) return;
    open_ = false;
    exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_);
    tx_.restorePendingWrites(pendingBefore_);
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
        QThread::msleep(20 * attempt + QRandomGenerator::global()->bounded(20));
    }
}

}  // namespace db
