/*
 * Wraps one table of ID/"VALUE" rows in single-statement SQL operations, each run as a db::Query
 * inside the transaction the caller passes. The constructor resolves the quoted table name once,
 * and every method splices that name into its statement while the key and value are bound as
 * parameters. read and readForUpdate share select and differ only in the lock clause. write,
 * insert, remove and writeIfEmpty each execute one statement and leave committing to the caller.
 */
#include "core/dbhelpers/KeyValueTable.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

KeyValueTable::KeyValueTable(db::Database& database, const QString& table)
    : db_(database), table_(database.quotedTable(table)) {
    // An empty quoted name means the metadata has no such table; failing here keeps every later
    // statement from being built against an empty name.
    if (table_.isEmpty()) throw db::Error(QStringLiteral("Tabulka %1 neexistuje").arg(table));
}

std::optional<QString> KeyValueTable::select(db::Transaction& tx, const QString& key,
                                             bool lock) const {
    db::Query q(db_, tx);
    q.setSql(QStringLiteral("select \"VALUE\" from %1 where ID = :ID%2")
                 .arg(table_, lock ? QStringLiteral(" with lock") : QString()));
    q.setParam(QStringLiteral("ID"), key);
    q.execute();
    // A missing row gives nullopt, while a row whose value is empty gives an empty string, so
    // callers can tell the two apart.
    if (!q.next()) return std::nullopt;
    const QString v = q.value(0).toString();
    q.close();
    return v;
}

std::optional<QString> KeyValueTable::read(db::Transaction& tx, const QString& key) const {
    return select(tx, key, false);
}

std::optional<QString> KeyValueTable::readForUpdate(db::Transaction& tx, const QString& key) const {
    return select(tx, key, true);
}

void KeyValueTable::write(db::Transaction& tx, const QString& key, const QString& value) const {
    db::Query q(db_, tx);
    // "update or insert ... matching (ID)" replaces the row with this ID or adds one, all in a
    // single statement.
    q.setSql(QStringLiteral("update or insert into %1 (ID, \"VALUE\") values (:ID, :V) "
                            "matching (ID)")
                 .arg(table_));
    q.setParam(QStringLiteral("ID"), key);
    q.setParam(QStringLiteral("V"), value);
    q.execute();
}

void KeyValueTable::insert(db::Transaction& tx, const QString& key, const QString& value) const {
    db::Query q(db_, tx);
    q.setSql(QStringLiteral("insert into %1 (ID, \"VALUE\") values (:ID, :V)").arg(table_));
    q.setParam(QStringLiteral("ID"), key);
    q.setParam(QStringLiteral("V"), value);
    q.execute();
}

void KeyValueTable::remove(db::Transaction& tx, const QString& key) const {
    db::Query q(db_, tx);
    q.setSql(QStringLiteral("delete from %1 where ID = :ID").arg(table_));
    q.setParam(QStringLiteral("ID"), key);
    q.execute();
}

void KeyValueTable::writeIfEmpty(db::Transaction& tx, const QString& key,
                                 const QString& value) const {
    db::Query q(db_, tx);
    // RDB$DATABASE serves as a one-row source, so the merge runs once. A row whose value is
    // non-empty matches, but neither branch applies to it, so it is left as it is; null and ''
    // both count as empty through coalesce.
    q.setSql(QStringLiteral("merge into %1 T using RDB$DATABASE on T.ID = :ID "
                            "when matched and coalesce(T.\"VALUE\", '') = '' then "
                            "update set \"VALUE\" = :V "
                            "when not matched then insert (ID, \"VALUE\") values (:ID, :V)")
                 .arg(table_));
    q.setParam(QStringLiteral("ID"), key);
    q.setParam(QStringLiteral("V"), value);
    q.execute();
}
