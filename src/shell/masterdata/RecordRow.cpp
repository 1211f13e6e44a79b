/*
 * Both entry points build the dataset through over(), which starts the transaction, gives the
 * dataset the table's update statements for the key columns and selects whole rows by a condition.
 * open binds the key to that condition, and append opens an empty result to add a row to.
 */
#include "shell/masterdata/RecordRow.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"
#include "shell/list/ListQueryBuilder.h"

namespace {

std::unique_ptr<db::Dataset> over(db::Database& database, db::Transaction& tx, const QString& table,
                                  const QStringList& keys, const QString& where) {
    tx.ensureStarted();
    auto row = std::make_unique<db::Dataset>(database, tx);
    row->setUpdateSql(db::UpdateSql::forTable(database, table, keys));
    row->setSelectSql(QStringLiteral("select * from ") + database.quotedTable(table) +
                      QStringLiteral(" where ") + where);
    return row;
}

}  // namespace

std::unique_ptr<db::Dataset> RecordRow::open(db::Database& database, db::Transaction& tx,
                                             const QString& table, const QString& keyFields,
                                             const QVector<db::Value>& key) {
    const QStringList keys = ListQueryBuilder::splitFields(keyFields);
    QStringList conditions;
    for (int i = 0; i < keys.size(); ++i)
        conditions << database.quotedColumn(table, keys[i]) + QStringLiteral(" = :K%1").arg(i);
    auto row = over(database, tx, table, keys, conditions.join(QStringLiteral(" and ")));
    // Values match key columns by position; a missing one binds a default-constructed db::Value.
    for (int i = 0; i < keys.size(); ++i) row->setParam(QStringLiteral("K%1").arg(i), key.value(i));
    row->open();
    return row;
}

std::unique_ptr<db::Dataset> RecordRow::append(db::Database& database, db::Transaction& tx,
                                               const QString& table, const QString& keyFields) {
    auto row = over(database, tx, table, ListQueryBuilder::splitFields(keyFields),
                    QStringLiteral("1 = 0"));
    row->open();
    row->append();
    return row;
}
