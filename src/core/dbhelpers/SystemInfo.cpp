#include "core/dbhelpers/SystemInfo.h"

#include "core/dbhelpers/KeyValueTable.h"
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
