/*
 * Draws generator values one by one until a draw has no PSC row; the lookup runs in its own short
 * transaction, and each skipped value is used up by the generator.
 */
#include "shell/masterdata/PostalCodeIds.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

std::int64_t PostalCodeIds::next(db::Database& system) {
    db::Transaction tx(system, db::TxKind::ReadList);
    db::Query used(system, tx);
    used.setSql(QStringLiteral("select 1 from PSC where ID = :ID"));
    for (;;) {
        const std::int64_t id = system.nextGeneratorValue(QStringLiteral("GEN_PSC_ID"));
        used.setParam(QStringLiteral("ID"), qint64(id));
        used.execute();
        const bool taken = used.next();
        // Closed before the next draw so the same prepared statement can run again.
        used.close();
        if (!taken) return id;
    }
}
