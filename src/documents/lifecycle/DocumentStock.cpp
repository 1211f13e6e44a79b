/*
 * Collects the goods items named by a document's lines and has their stock recounted inside the
 * caller's transaction. unite merges the items from before and after a change, so each touched
 * item is recounted once.
 */
#include "documents/lifecycle/DocumentStock.h"

#include "platform/db/Query.h"
#include "stock/StockUpdate.h"

void DocumentStock::recount(db::Database& firm, db::Transaction& tx, const QString& stred,
                            const QString& sklad, const QStringList& items) {
    // An empty list skips the stock update entirely.
    if (!items.isEmpty()) UpdateStockItems(firm, tx, stred, sklad, items);
}

QStringList DocumentStock::goodsItems(db::Database& firm, db::Transaction& tx, const QString& stred,
                                      const QString& kind, const QString& number) {
    db::Query q(firm, tx);
    // Null items are left out, and distinct keeps one row per item, however many lines name it.
    q.setSql(QStringLiteral(
        "select distinct ID_CENIK from POHYB where DOKLAD_TYP = :KIND and CISLO_DOKLADU = :CISLO "
        "and STRED = :STRED and TYP_POLOZKY starting with 'Z' and ID_CENIK is not null"));
    q.setParams({{QStringLiteral("KIND"), kind},
                 {QStringLiteral("CISLO"), number},
                 {QStringLiteral("STRED"), stred}});
    q.execute();
    QStringList items;
    while (q.next()) items << q.value(0).trimmed();
    return items;
}

QStringList DocumentStock::unite(const QStringList& before, const QStringList& after) {
    // The before list keeps its order and new items from after are appended. For example {A,B} and
    // {B,C} give {A,B,C}.
    QStringList all = before;
    for (const QString& i : after)
        if (!all.contains(i)) all << i;
    return all;
}
