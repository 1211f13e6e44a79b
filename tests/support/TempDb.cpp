/*
 * Creates the database file inside its own temporary folder when constructed, and runs setup
 * statements against it, each committed in a transaction of its own.
 */
#include "support/TempDb.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

TempDb::TempDb(const QString& name) { db.create(params(name)); }

db::ConnectParams TempDb::params(const QString& name) const {
    db::ConnectParams p;
    p.path = dir.filePath(name);
    p.user = QStringLiteral("SYSDBA");
    return p;
}

void TempDb::exec(std::initializer_list<const char*> statements) {
    for (const char* sql : statements) {
        db::Transaction tx(db);
        db::Query q(db, tx);
        q.setSql(QString::fromUtf8(sql));
        q.execute();
        q.close();
        tx.commit();
    }
}
