/*
 * Loads the type-R items of a centre ordered by ID, in a ReadList transaction of its own, and
 * finds the start row by a linear search, giving row 0 when the ID is absent.
 */
#include "stock/RemaItems.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

QVector<RemaItems::Row> RemaItems::Load(db::Database& firm, const QString& stred) {
    db::Transaction tx(firm, db::TxKind::ReadList);
    db::Query q(firm, tx);
    q.setSql(
        QStringLiteral("select ID, NAZEV, PC_A from CENIK where TYP_POLOZKY = 'R' and "
                       "STRED = :S order by ID"));
    q.setParam(QStringLiteral("S"), stred);
    q.execute();
    QVector<Row> rows;
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toDecimal()});
    return rows;
}

int RemaItems::StartRow(const QVector<Row>& rows, const QString& id) {
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].id == id) return i;
    return 0;
}
