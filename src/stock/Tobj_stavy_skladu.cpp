/*
 * Reads and writes rows of STAVY_SKLADU keyed by cost centre, item, warehouse and period label,
 * all through the database and transaction bound at construction. Find only tests whether a row
 * with that key exists. Uloz writes the quantity and unit price with an update-or-insert matched
 * on the same four columns, so storing a key again overwrites it. UlozStavy runs a caller-supplied
 * select in its own unit of work, derives each row's unit price with unitPrice, stores it through
 * Uloz and commits once after the last row.
 */
#include "stock/Tobj_stavy_skladu.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

Tobj_stavy_skladu::Tobj_stavy_skladu(db::Database& firm, db::Transaction& tx)
    : db_(firm), tx_(tx) {}

// True as soon as the select yields one row; the AIC column it reads is never looked at, so this
// is purely an existence test on the four-column key.
bool Tobj_stavy_skladu::Find(const QString& stred, const QString& idCenik,
                             const QString& idSklad, const QString& obdobi) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select AIC from STAVY_SKLADU where STRED = :S and ID_CENIK = :ID "
                            "and ID_SKLAD = :K and OBDOBI = :O"));
    q.setParams({{QStringLiteral("S"), stred},
                 {QStringLiteral("ID"), idCenik},
                 {QStringLiteral("K"), idSklad},
                 {QStringLiteral("O"), obdobi}});
    q.execute();
    return q.next();
}

void Tobj_stavy_skladu::Uloz(const QString& stred, const QString& idCenik,
                             const QString& idSklad, const QString& obdobi, Decimal quantity,
                             Decimal unitPrice) {
    db::Query q(db_, tx_);
    // The matching clause on the four key columns turns a repeated call for the same key into an
    // update of STAV_KS and STAV_JEDN_CENA instead of a second row.
    q.setSql(QStringLiteral(
        "update or insert into STAVY_SKLADU (STRED, ID_CENIK, ID_SKLAD, OBDOBI, STAV_KS, "
        "STAV_JEDN_CENA) values (:S, :ID, :K, :O, :Q, :P) matching (STRED, ID_CENIK, "
        "ID_SKLAD, OBDOBI)"));
    q.setParams({{QStringLiteral("S"), stred},
                 {QStringLiteral("ID"), idCenik},
                 {QStringLiteral("K"), idSklad},
                 {QStringLiteral("O"), obdobi},
                 {QStringLiteral("Q"), quantity},
                 {QStringLiteral("P"), unitPrice}});
    q.execute();
}

// Zero quantity returns 0 whatever the value, which avoids the division. Otherwise value /
// quantity is divided with half-away-from-zero rounding, then kept to four decimals: value 100,
// quantity 3 gives 33.3333.
Decimal Tobj_stavy_skladu::unitPrice(Decimal quantity, Decimal value) {
    if (quantity.isZero()) return Decimal(0);
    return value.divided(quantity, Rounding::HalfAwayFromZero).rounded(4);
}

int Tobj_stavy_skladu::UlozStavy(db::Database& firm, const QString& sklad2Select,
                                 const QHash<QString, db::Value>& params,
                                 const QString& obdobi) {
    db::UnitOfWork unit(firm);
    Tobj_stavy_skladu stavy(firm, unit.tx());
    db::Query q(firm, unit.tx());
    q.setSql(sklad2Select);
    // Only keys the statement actually declares are bound, so one parameter hash can serve selects
    // that use different subsets of it; extra keys are ignored.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        if (q.hasParam(it.key())) q.setParam(it.key(), it.value());
    q.execute();
    // Column positions are looked up once before the loop; the select must deliver columns named
    // CENIK_ID, STRED, ID_SKLAD, CELKEM_TOTAL and CELKEM_TOTAL_KC.
    const int cId = q.fieldIndex(QStringLiteral("CENIK_ID"));
    const int cStred = q.fieldIndex(QStringLiteral("STRED"));
    const int cSklad = q.fieldIndex(QStringLiteral("ID_SKLAD"));
    const int cQty = q.fieldIndex(QStringLiteral("CELKEM_TOTAL"));
    const int cValue = q.fieldIndex(QStringLiteral("CELKEM_TOTAL_KC"));
    int stored = 0;
    // Every row is stored under the same period label obdobi; rows that repeat a key overwrite
    // each other through Uloz, yet each still counts in stored.
    while (q.next()) {
        const Decimal qty = q.value(cQty).toDecimal();
        stavy.Uloz(q.value(cStred).toString(), q.value(cId).toString(), q.value(cSklad).toString(),
                   obdobi, qty, unitPrice(qty, q.value(cValue).toDecimal()));
        ++stored;
    }
    // Reached only after every row was written; an error thrown inside the loop skips the commit,
    // so the count is returned only for a fully committed run.
    unit.commit();
    return stored;
}
