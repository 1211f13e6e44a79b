/*
 * Builds a table's insert, update, delete and refresh statements from the column list `db.columns`
 * reports, upper-casing every name the caller gives and throwing `Error` when the table has no
 * columns or a key field is not among them. `forTable` stores the lists it used and the update
 * text it built, so `modifyOnly` can later build a narrower update only while `modifySql` still
 * holds that text. `withKey` rebuilds everything for another key from those stored lists.
 */
#include "platform/db/UpdateSql.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"

namespace db {

namespace {

// Trims and upper-cases each name; the key check and both exclusion lists match these forms
// exactly against the names `db.columns` returns.
QStringList upper(const QStringList& names) {
    QStringList out;
    for (const QString& n : names) out << n.trimmed().toUpper();
    return out;
}

// Joins one equality per key with "and"; for keys {ID} and prefix "OLD_" this gives the quoted ID
// followed by " = :OLD_ID".
QString whereKey(const QStringList& keys, const QString& prefix) {
    QStringList parts;
    for (const QString& k : keys) parts << Database::quote(k) + QStringLiteral(" = :") + prefix + k;
    return parts.join(QStringLiteral(" and "));
}

}  // namespace

UpdateSql UpdateSql::forTable(Database& db, const QString& table, const QStringList& keyFields,
                              const QStringList& notInserted, const QStringList& notWritten) {
    const QString name = table.trimmed().toUpper();
    const QStringList columns = db.columns(name);
    // An empty column list is the only sign taken for a missing table.
    if (columns.isEmpty()) throw Error(QStringLiteral("Tabulka %1 neexistuje.").arg(table));
    const QStringList keys = upper(keyFields);
    for (const QString& k : keys)
        if (!columns.contains(k))
            throw Error(QStringLiteral("Tabulka %1 nemá sloupec %2.").arg(table, k));

    UpdateSql u;
    u.table = name;
    u.keyFields = keys;
    u.notInserted_ = upper(notInserted);
    u.notWritten_ = upper(notWritten);
    QStringList insCols, insVals, sets;
    // A `notWritten` column is skipped entirely; a `notInserted` column stays out of the insert
    // but is still set by the update, and only the columns reaching that point are recorded in
    // `written_`, in table order.
    for (const QString& c : columns) {
        if (u.notWritten_.contains(c)) continue;
        if (!u.notInserted_.contains(c)) {
            insCols << Database::quote(c);
            insVals << u':' + c;
        }
        sets << Database::quote(c) + QStringLiteral(" = :") + c;
        u.written_ << c;
    }
    const QString quotedTable = Database::quote(name);
    // The key comes back from the insert, so a key the database assigns (a trigger) is known
    // for the refresh that follows.
    QStringList quotedKeys;
    for (const QString& k : keys) quotedKeys << Database::quote(k);
    u.insertSql = QStringLiteral("insert into %1 (%2) values (%3) returning %4")
                      .arg(quotedTable, insCols.join(u", "), insVals.join(u", "),
                           quotedKeys.join(u", "));
    u.modifySql = QStringLiteral("update %1 set %2 where %3")
                      .arg(quotedTable, sets.join(u", "), whereKey(keys, QStringLiteral("OLD_")));
    u.builtModify_ = u.modifySql;
    u.deleteSql =
        QStringLiteral("delete from %1 where %2").arg(quotedTable, whereKey(keys, QStringLiteral("OLD_")));
    // The refresh binds plain :KEY parameters, not OLD_ ones, so it can take the key values that
    // the insert returns.
    u.refreshSql =
        QStringLiteral("select * from %1 where %2").arg(quotedTable, whereKey(keys, QString()));
    return u;
}

QString UpdateSql::modifyOnly(const QStringList& columns) const {
    // Once a caller has replaced `modifySql`, `builtModify_` no longer equals it and no partial
    // statement is offered.
    if (builtModify_.isEmpty() || modifySql != builtModify_) return {};
    QStringList sets;
    // Columns match case-insensitively and come out in `written_` order, whatever order the caller
    // lists them in; names outside `written_` are ignored, so a list of only those gives an empty
    // text.
    for (const QString& c : written_)
        if (columns.contains(c, Qt::CaseInsensitive))
            sets << Database::quote(c) + QStringLiteral(" = :") + c;
    if (sets.isEmpty()) return {};
    return QStringLiteral("update %1 set %2 where %3")
        .arg(Database::quote(table), sets.join(u", "), whereKey(keyFields, QStringLiteral("OLD_")));
}

UpdateSql UpdateSql::withKey(Database& db, const QStringList& otherKey) const {
    return forTable(db, table, otherKey, notInserted_, notWritten_);
}

}  // namespace db
