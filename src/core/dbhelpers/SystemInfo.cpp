/*
 * Reads, writes and deletes SYSTEMINFO_F rows through a KeyValueTable built anew for each call.
 * The first three functions work in the transaction passed in: they start it if needed and
 * commit-retain it afterwards. The other three open a db::UnitOfWork of their own and also consult
 * the TSyI lower-cased form of the key.
 */
#include "core/dbhelpers/SystemInfo.h"

#include "core/dbhelpers/KeyValueTable.h"
#include "core/dbhelpers/TSyI.h"
#include "platform/db/Transaction.h"

namespace {

KeyValueTable table(db::Database& firm) {
    return KeyValueTable(firm, QStringLiteral("SYSTEMINFO_F"));
}

}  // namespace

QString GetSystemInfo(db::Database& firm, db::Transaction& tx, const QString& key,
                      const QString& defaultValue) {
    tx.ensureStarted();
    const QString v = table(firm).read(tx, key).value_or(QString());
    tx.commitRetaining();
    return v.isEmpty() ? defaultValue : v;
}

void SetSystemInfo(db::Database& firm, db::Transaction& tx, const QString& key,
                   const QString& value) {
    tx.ensureStarted();
    table(firm).write(tx, key, value);
    tx.commitRetaining();
}

void DeleteSystemInfo(db::Database& firm, db::Transaction& tx, const QString& key) {
    tx.ensureStarted();
    table(firm).remove(tx, key);
    tx.commitRetaining();
}

QString GetSystemInfo(db::Database& firm, const QString& key, const QString& defaultValue) {
    db::UnitOfWork unit(firm, db::TxKind::Report);
    const KeyValueTable t = table(firm);
    QString v = t.read(unit.tx(), key).value_or(QString());
    // The lower-cased row is tried only when the exact key gave nothing and lowerKey changes the
    // key. For example, "Foo" with no value falls back to "foo", and a "*N/A" marker found there
    // counts as no value, so the default is returned.
    if (v.isEmpty() && TSyI::lowerKey(key) != key) {
        v = t.read(unit.tx(), TSyI::lowerKey(key)).value_or(QString());
        if (v == TSyI::NotAvailable) v.clear();
    }
    return v.isEmpty() ? defaultValue : v;
}

void SetSystemInfo(db::Database& firm, const QString& key, const QString& value) {
    db::UnitOfWork unit(firm);
    table(firm).write(unit.tx(), key, value);
    unit.commit();
}

void DeleteSystemInfo(db::Database& firm, const QString& key) {
    db::UnitOfWork unit(firm);
    const KeyValueTable t = table(firm);
    t.remove(unit.tx(), key);
    // A key with no capitals is already its own lower-cased form, so its row is removed only once.
    if (TSyI::lowerKey(key) != key) t.remove(unit.tx(), TSyI::lowerKey(key));
    unit.commit();
}
