/*
 * Static helpers for the FILTRY and SESTAVY editors: a supervisor gate, a dataset over one row,
 * the next AIC and turning a row into the user's own copy. Each query runs in the transaction the
 * caller passes and leaves the commit to the caller.
 */
#include "shell/definitions/DefinitionRows.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/ListWindowLogic.h"

bool DefinitionRows::mayChange(const ListWindowEnv& env, DialogService& dialogs) {
    // Here `supervisor` is a flag in the list window's env, not a call.
    if (env.supervisor) return true;
    dialogs.warning(QStringLiteral("Filtry a tiskové sestavy může měnit pouze supervisor !!!"));
    return false;
}

std::unique_ptr<db::Dataset> DefinitionRows::openRow(db::Database& system, db::Transaction& tx,
                                                     const QString& table, const QString& keyField,
                                                     const QString& key) {
    auto ds = std::make_unique<db::Dataset>(system, tx);
    ds->setUpdateSql(db::UpdateSql::forTable(system, table, {keyField}));
    const QString quoted = system.quotedTable(table);
    const QString column = system.quotedColumn(table, keyField);
    if (key.isEmpty()) {
        // The "1 = 0" filter selects no rows but still gives the table's columns, so append() has
        // fields to fill.
        ds->setSelectSql(QStringLiteral("select * from ") + quoted +
                         QStringLiteral(" where 1 = 0"));
        ds->open();
        ds->append();
        return ds;
    }
    ds->setSelectSql(QStringLiteral("select * from ") + quoted + QStringLiteral(" where ") +
                     column + QStringLiteral(" = :K"));
    // The key is bound as a number; text that is no number becomes 0.
    ds->setParam(QStringLiteral("K"), key.toLongLong());
    ds->open();
    // A row that is gone yields nullptr rather than a dataset.
    if (ds->eof()) return nullptr;
    ds->edit();
    return ds;
}

int DefinitionRows::nextAic(db::Database& system, db::Transaction& tx) {
    db::Query q(system, tx);
    // With an empty table, coalesce gives 0 + 1, so the first AIC is 1.
    q.setSql(QStringLiteral("select coalesce(max(AIC), 0) + 1 from SESTAVY"));
    q.execute();
    return q.next() ? int(q.value(0).toInt()) : 1;
}

void DefinitionRows::makeOwnCopy(db::Database& system, db::Transaction& tx, int aic) {
    db::Query q(system, tx);
    // The change is made inside the caller's transaction, which the caller commits.
    q.setSql(QStringLiteral("update SESTAVY set AUTORSKA = 'F', AUTOR_ID = null where AIC = :AIC"));
    q.setParam(QStringLiteral("AIC"), aic);
    q.execute();
}
