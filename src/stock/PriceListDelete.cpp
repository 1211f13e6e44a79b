/*
 * Decides whether an item of the price list may be deleted. refusal reads the item's opening stock
 * and stock, then counts its movements, and returns the first reason found. It returns empty when
 * the item may go, or when the centre and warehouse have no row for it.
 */
#include "stock/PriceListDelete.h"

#include "platform/db/Query.h"

namespace {

const QString kRefused = QStringLiteral("Tuto skladovou kartu nelze zrušit... ");

// Empty or zero lets the item go; any other amount, however small, holds it.
bool holdsStock(const db::Value& value) { return !value.isNull() && !value.toDecimal().isZero(); }

}  // namespace

// Counts only goods lines (TYP_POLOZKY starting with Z) across every warehouse of the centre,
// leaving out documents of types NAB, OBV and OBC.
int PriceListDelete::PocetPohybuPolozky(db::Database& firm, db::Transaction& tx,
                                        const QString& stred, const QString& id) {
    db::Query q(firm, tx);
    q.setSql(
        QStringLiteral("select count(*) from POHYB where ID_CENIK = :ID and STRED = :STRED "
                       "and TYP_POLOZKY like 'Z%' and DOKLAD_TYP not in ('NAB', 'OBV', 'OBC')"));
    q.setParams({{QStringLiteral("ID"), id}, {QStringLiteral("STRED"), stred}});
    q.execute();
    return q.next() ? int(q.value(0).toInt()) : 0;
}

QString PriceListDelete::refusal(db::Database& firm, db::Transaction& tx, const QString& stred,
                                 const QString& sklad, const QString& id) {
    db::Query q(firm, tx);
    q.setSql(
        QStringLiteral("select POCATECNI_STAV, SKLADEM from CENIK where ID = :ID and "
                       "STRED = :STRED and ID_SKLAD = :SKLAD"));
    q.setParams({{QStringLiteral("ID"), id},
                 {QStringLiteral("STRED"), stred},
                 {QStringLiteral("SKLAD"), sklad}});
    q.execute();
    if (!q.next()) return {};
    const db::Value opening = q.value(0);
    const db::Value onStock = q.value(1);
    // The values are taken before the cursor closes and the movement count runs.
    q.close();
    if (holdsStock(opening))
        return kRefused + QStringLiteral("nemá prázdný počáteční stav skladu.");
    if (holdsStock(onStock)) return kRefused + QStringLiteral("nemá prázdný stav skladu.");
    const int movements = PocetPohybuPolozky(firm, tx, stred, id);
    if (movements > 0)
        return kRefused + QStringLiteral("Jsou na ní evidovány pohyby. Počet = ") +
               QString::number(movements);
    return {};
}
