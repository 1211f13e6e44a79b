#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

// The rows of a select in a transaction of its own: fields trimmed and joined by "|", rows by ";".
inline QString committedText(db::Database& database, const QString& sql) {
    db::Transaction tx(database);
    db::Query q(database, tx);
    q.setSql(sql);
    q.execute();
    QStringList rows;
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.fieldCount(); ++i) fields << q.value(i).trimmed();
        rows << fields.join(u'|');
    }
    q.close();
    tx.commit();
    return rows.join(u';');
}
