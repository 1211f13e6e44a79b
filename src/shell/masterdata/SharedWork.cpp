#include "shell/masterdata/SharedWork.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {
const QString kSavepoint = QStringLiteral("MASTERDATA_WORK");
}

SharedWork::SharedWork(db::Database& database, db::Transaction& tx) : db_(database), tx_(tx) {
    tx_.ensureStarted();
    exec(QStringLiteral("SAVEPOINT ") + kSavepoint);
    open_ = true;
}

SharedWork::~SharedWork() {
    if (!open_) return;
    try {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint);
    } catch (const db::Error&) {
        // The transaction itself is gone: nothing of the work is kept.
    }
}

void SharedWork::exec(const QString& sql) {
    db::Query q(db_, tx_);
    q.setSql(sql);
    q.execute();
}

void SharedWork::finish() {
    exec(QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint);
    open_ = false;
    tx_.commitRetaining();
}
