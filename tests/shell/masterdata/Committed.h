#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

// What another workstation sees: the first column of every row of the select, read in a
// transaction of its own (so only committed changes show).
inline QStringList committedRows(db::Database& database, const QString& sql) {
    db::Transaction other(database);
    other.start();
    db::Query q(database, other);
    q.setSql(sql);
    q.execute();
    QStringList out;
    while (q.next()) out << q.value(0).trimmed();
    return out;
}

inline QString committedValue(db::Database& database, const QString& sql) {
    return committedRows(database, sql).value(0);
}
