/*
 * Keeps two snapshots of a row's fields: values_ as read, and shown_, which filledIn may update
 * for columns set up for editing. changed compares the current dataset against shown_.
 * writeChanged builds an update of only those columns, with a where clause that also requires each
 * one to still equal its values_ entry. remember must be called first; before that both snapshots
 * are empty and no column counts as changed.
 */
#include "core/dbhelpers/StoredRow.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

void StoredRow::remember(const db::Dataset& row) {
    values_.clear();
    for (const QString& name : row.fieldNames()) values_.insert(name, row.field(name));
    // shown_ starts as a copy, so only filledIn can make it differ from values_.
    shown_ = values_;
}

void StoredRow::filledIn(const db::Dataset& row, const QString& column) {
    shown_.insert(column, row.field(column));
}

QStringList StoredRow::changed(const db::Dataset& row, const QStringList& except) const {
    QStringList out;
    for (auto it = shown_.cbegin(); it != shown_.cend(); ++it)
        if (!except.contains(it.key()) && !(row.field(it.key()) == it.value())) out << it.key();
    return out;
}

bool StoredRow::writeChanged(db::Database& db, db::Transaction& tx, const db::UpdateSql& update,
                             const db::Dataset& row, const QStringList& except) const {
    const QStringList columns = changed(row, except);
    QString sql = update.modifyOnly(columns);
    if (sql.isEmpty()) return true;
    // Each column written must still hold what was read.
    for (const QString& c : columns)
        if (!update.keyFields.contains(c) && sql.contains(QStringLiteral(" = :") + c))
            sql += QStringLiteral(" and %1 is not distinct from :OLD_%2").arg(db::Database::quote(c), c);
    db::Query q(db, tx);
    q.setSql(sql);
    for (const QString& name : q.paramNames())
        q.setParam(name, name.startsWith(QLatin1String("OLD_")) ? values_.value(name.mid(4))
                                                                : row.field(name));
    q.execute();
    // Zero affected rows means the key matched nothing or a guarded column no longer held its read
    // value.
    return q.rowsAffected() > 0;
}
