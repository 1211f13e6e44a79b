/*
 * The savepoint is taken as the object is built, after the shared transaction it lives in; exec
 * runs statements inside it and finish ends it.
 */
#include "shell/masterdata/SharedWork.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

SharedWork::SharedWork(db::Database& database, db::Transaction& tx)
    : db_(database), tx_(tx), savepoint_(database, tx, QStringLiteral("MASTERDATA_WORK")) {}

void SharedWork::exec(const QString& sql) {
    db::Query q(db_, tx_);
    q.setSql(sql);
    q.execute();
}

void SharedWork::finish() {
    // The savepoint is released first, then commitRetaining keeps the transaction open for further
    // editing.
    savepoint_.release();
    tx_.commitRetaining();
}
