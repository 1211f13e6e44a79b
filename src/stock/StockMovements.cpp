/*
 * Reads the price-list cards (CENIK) and stock lines (POHYB) of one cost centre and warehouse
 * through bound queries in the caller's transaction, and writes back what a walk computed. The
 * column order of CardSelect and LineSelect is the index order that CardFrom and LineFrom read, so
 * the two must change together. Each write first compares stored against computed values rounded
 * to four decimals and skips rows that match. The two update statements are prepared on first use
 * and reused for the rest of the object's life.
 */
#include "stock/StockMovements.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

// A NULL column becomes nullopt, so a value never written counts as differing and gets written.
std::optional<Decimal> optionalDecimal(const db::Value& v) {
    if (v.isNull()) return std::nullopt;
    return v.toDecimal();
}

// A missing stored value always differs; otherwise the computed value is rounded to four decimals
// first, e.g. stored 1.2345 against computed 1.23449 rounds to 1.2345, so nothing is written.
bool differs(const std::optional<Decimal>& stored, Decimal computed) {
    return !stored || *stored != computed.rounded(4);
}

// When nothing was computed, the row differs only if a value is stored, so the write sets it back
// to NULL.
bool differs(const std::optional<Decimal>& stored, const std::optional<Decimal>& computed) {
    if (!computed) return stored.has_value();
    return differs(stored, *computed);
}

db::Value optionalValue(const std::optional<Decimal>& v) { return v ? db::Value(*v) : db::Value(); }

}  // namespace

StockMovements::StockMovements(db::Database& firm, db::Transaction& tx, const QString& stred,
                               const QString& sklad)
    : db_(firm), tx_(tx), stred_(stred), sklad_(sklad) {}

StockMovements::~StockMovements() = default;

// The trailing space lets callers append their WHERE and ORDER clauses directly.
QString StockMovements::CardSelect() {
    return QStringLiteral(
        "select ID, TYP_POLOZKY, POCATECNI_STAV, POCATECNI_CENA, INVENTURA_KS, SKLADEM, "
        "SKLADOVA_CENA, LETOSNI_POHYBY, INVENTURA_DIFERENCE from CENIK ");
}

// Column 8 is the line's own DOBROPIS_DOKLAD, or its header's when the line's is blank or NULL.
// The left join keeps lines without a header. Column 14 is 1 when any of the five price and
// quantity columns is NULL, and column 16 reads a missing REFERENCNI_CENA as 0.
QString StockMovements::LineSelect() {
    return QStringLiteral(
        "select p.DOKLAD_TYP, p.CISLO_DOKLADU, p.PORADI, p.DATUM, p.PRIJEM, p.KS, p.JEDN_CENA, "
        "p.\"LOCK\", coalesce(nullif(trim(p.DOBROPIS_DOKLAD), ''), d.DOBROPIS_DOKLAD), "
        "p.JEDN_CENA_SKLAD, p.SKLADOVA_CENA1, p.SKLADOVA_CENA_CELKEM, p.KONC_KS, p.TYP_POLOZKY, "
        "case when p.JEDN_CENA is null or p.CENA_CELKEM is null or p.KS is null or "
        "p.SAZBA_DPH is null or p.ZAKL_CENA is null then 1 else 0 end, p.ID_CENIK, "
        "coalesce(p.REFERENCNI_CENA, 0) "
        "from POHYB p left join DOKLADY d on d.STRED = p.STRED and d.DOKLAD_TYP = p.DOKLAD_TYP "
        "and d.CISLO_DOKLADU = p.CISLO_DOKLADU ");
}

// The nullable stock columns stay optional, so WriteCard can tell an unset column from a zero.
StockCard StockMovements::CardFrom(const db::Query& q) {
    StockCard card;
    card.id = q.value(0).toString();
    card.typ = q.value(1).trimmed();
    card.openingQty = q.value(2).toDecimal();
    card.openingPrice = q.value(3).toDecimal();
    card.inventuraKs = optionalDecimal(q.value(4));
    card.storedSkladem = optionalDecimal(q.value(5));
    card.storedSkladovaCena = optionalDecimal(q.value(6));
    card.storedLetosni = optionalDecimal(q.value(7));
    card.storedInventuraDiference = optionalDecimal(q.value(8));
    return card;
}

// Any non-NULL LOCK value marks the line locked, and a locked line is never flagged for repair.
StockLine StockMovements::LineFrom(const db::Query& q) {
    StockLine line;
    line.dokladTyp = q.value(0).trimmed();
    line.cislo = q.value(1).toString();
    line.poradi = q.value(2).toInt();
    line.datum = q.value(3).toDate();
    line.prijem = q.value(4).trimmed();
    line.ks = q.value(5).toDecimal();
    line.jednCena = q.value(6).toDecimal();
    line.spreadShare = q.value(16).toDecimal();
    line.locked = !q.value(7).isNull();
    line.link = q.value(8).trimmed();
    line.storedPrice = optionalDecimal(q.value(9));
    line.storedAverage = optionalDecimal(q.value(10));
    line.storedValue = optionalDecimal(q.value(11));
    line.storedEndQty = optionalDecimal(q.value(12));
    line.storedTyp = q.value(13).trimmed();
    line.needsRepair = !line.locked && q.value(14).toInt() != 0;
    return line;
}

// Returns nullopt when the item is not on this centre's and warehouse's price list. Only the first
// row is read.
std::optional<StockCard> StockMovements::LoadCard(const QString& id, bool lock) {
    db::Query q(db_, tx_);
    q.setSql(CardSelect() + QStringLiteral("where STRED = :S and ID_SKLAD = :K and ID = :ID") +
             (lock ? QStringLiteral(" for update with lock") : QString()));
    q.setParams(
        {{QStringLiteral("S"), stred_}, {QStringLiteral("K"), sklad_}, {QStringLiteral("ID"), id}});
    q.execute();
    if (!q.next()) return std::nullopt;
    StockCard card = CardFrom(q);
    q.close();
    return card;
}

// The ORDER BY gives the walk order: by date, then PRIJEM descending, then document number, line
// order and type. The date limit is inclusive, so lines on that day are loaded.
std::vector<StockLine> StockMovements::LoadLines(const QString& id, std::optional<QDate> limit) {
    db::Query q(db_, tx_);
    q.setSql(LineSelect() +
             QStringLiteral("where p.ID_CENIK = :ID and p.STRED = :S and p.ID_SKLAD = :K and "
                            "p.SKLAD = 'T'") +
             (limit ? QStringLiteral(" and p.DATUM <= :LIMIT") : QString()) +
             QStringLiteral(" order by p.DATUM, p.PRIJEM desc, p.CISLO_DOKLADU, p.PORADI, "
                            "p.DOKLAD_TYP"));
    q.setParams(
        {{QStringLiteral("S"), stred_}, {QStringLiteral("K"), sklad_}, {QStringLiteral("ID"), id}});
    if (limit) q.setParam(QStringLiteral("LIMIT"), *limit);
    q.execute();
    std::vector<StockLine> lines;
    while (q.next()) lines.push_back(LineFrom(q));
    return lines;
}

// Lines that are locked, or that the walk did not reach (done false), are skipped. A line is
// written when it needs repair, its type changes, or any of its four computed values differs. A
// null itemType binds TYP as NULL, and coalesce then keeps the stored type.
int StockMovements::WriteLines(const std::vector<StockLine>& lines, const QString& itemType) {
    int written = 0;
    for (const StockLine& line : lines) {
        if (line.locked || !line.done) continue;
        const bool typChanged = !itemType.isNull() && line.storedTyp != itemType;
        if (!line.needsRepair && !typChanged && !differs(line.storedPrice, line.price) &&
            !differs(line.storedAverage, line.average) && !differs(line.storedValue, line.value) &&
            !differs(line.storedEndQty, line.endQty))
            continue;
        // Prepared once, on the first line that needs writing; later lines only rebind the
        // parameters.
        if (!writeLine_) {
            writeLine_ = std::make_unique<db::Query>(db_, tx_);
            // The coalesce terms turn NULL prices, quantities and VAT rates into 0. This clears
            // the condition that set needsRepair, so such a line is written only once.
            writeLine_->setSql(QStringLiteral(
                "update POHYB set JEDN_CENA_SKLAD = :PRICE, SKLADOVA_CENA1 = :AVERAGE, "
                "SKLADOVA_CENA_CELKEM = :VAL, KONC_KS = :ENDQTY, "
                "TYP_POLOZKY = coalesce(cast(:TYP as char(3)), TYP_POLOZKY), "
                "JEDN_CENA = coalesce(JEDN_CENA, 0), CENA_CELKEM = coalesce(CENA_CELKEM, 0), "
                "KS = coalesce(KS, 0), SAZBA_DPH = coalesce(SAZBA_DPH, 0), "
                "ZAKL_CENA = coalesce(ZAKL_CENA, 0) "
                "where STRED = :S and DOKLAD_TYP = :T and CISLO_DOKLADU = :C and PORADI = :N"));
        }
        db::Query& q = *writeLine_;
        q.setParams({{QStringLiteral("PRICE"), line.price},
                     {QStringLiteral("AVERAGE"), line.average},
                     {QStringLiteral("VAL"), line.value},
                     {QStringLiteral("ENDQTY"), line.endQty},
                     {QStringLiteral("TYP"), itemType.isNull() ? db::Value() : db::Value(itemType)},
                     {QStringLiteral("S"), stred_},
                     {QStringLiteral("T"), line.dokladTyp},
                     {QStringLiteral("C"), line.cislo},
                     {QStringLiteral("N"), line.poradi}});
        q.execute();
        ++written;
    }
    return written;
}

bool StockMovements::WriteCard(const StockCard& card) {
    // LETOSNI_POHYBY is compared only when it was computed. Otherwise SETY is 0 and the CASE keeps
    // the stored column while the other three are still written.
    const bool letosni = card.letosniPohyby.has_value();
    if (!differs(card.storedSkladem, card.skladem) &&
        !differs(card.storedSkladovaCena, card.skladovaCena) &&
        !differs(card.storedInventuraDiference, card.inventuraDiference) &&
        !(letosni && differs(card.storedLetosni, card.letosniPohyby)))
        return false;
    if (!writeCard_) {
        writeCard_ = std::make_unique<db::Query>(db_, tx_);
        writeCard_->setSql(QStringLiteral(
            "update CENIK set SKLADEM = :Q, SKLADOVA_CENA = :P, INVENTURA_DIFERENCE = :DIF, "
            "LETOSNI_POHYBY = case when cast(:SETY as integer) = 1 then cast(:Y as numeric(18,4)) "
            "else LETOSNI_POHYBY end "
            "where STRED = :S and ID_SKLAD = :K and ID = :ID"));
    }
    db::Query& q = *writeCard_;
    q.setParams({{QStringLiteral("Q"), card.skladem},
                 {QStringLiteral("P"), card.skladovaCena},
                 {QStringLiteral("DIF"), optionalValue(card.inventuraDiference)},
                 {QStringLiteral("SETY"), letosni ? 1 : 0},
                 {QStringLiteral("Y"), optionalValue(card.letosniPohyby)},
                 {QStringLiteral("S"), stred_},
                 {QStringLiteral("K"), sklad_},
                 {QStringLiteral("ID"), card.id}});
    q.execute();
    return true;
}
