#pragma once

#include <QStringList>

#include <string>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

// Every user table of the database with all its rows as text lines ("TABLE: v1|v2|..."),
// tables by name and rows in the order of all their columns, to compare two databases
// table by table.
inline QStringList dumpTables(db::Database& database) {
    db::Transaction tx(database, db::TxKind::Report);
    QStringList tables;
    {
        db::Query q(database, tx);
        q.setSql(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null "
                                "order by 1"));
        q.execute();
        while (q.next()) tables << q.value(0).toString();
    }
    QStringList lines;
    for (const QString& table : tables) {
        db::Query q(database, tx);
        q.setSql(QStringLiteral("select * from ") + db::Database::quote(table));
        q.execute();
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.fieldCount(); ++i) values << q.value(i).toString();
            rows << table + QStringLiteral(": ") + values.join(u'|');
        }
        rows.sort();
        lines << table + QStringLiteral(" rows ") + QString::number(rows.size()) << rows;
    }
    return lines;
}

// The lines of two dumps that differ ("- " only before, "+ " only after), one a line; empty
// when the databases are alike.
inline std::string dumpDifference(const QStringList& before, const QStringList& after) {
    QStringList lines;
    for (const QString& l : before)
        if (!after.contains(l)) lines << QStringLiteral("- ") + l;
    for (const QString& l : after)
        if (!before.contains(l)) lines << QStringLiteral("+ ") + l;
    return lines.join(u'\n').toStdString();
}
