/*
 * Reprices the lines of one document, spreads its secondary costs into the per-unit stock share
 * kept in REFERENCNI_CENA, and sums its line discounts. Each writing routine first reads what it
 * needs into a list and closes that cursor. It then updates the lines one by one by PORADI with a
 * single prepared statement, all in the caller's transaction. The other line prices come from
 * LinePricing::fromBasePrice, so only the base price and the share are computed here.
 */
#include "documents/prices/LinePrices.h"

#include "core/text/Strings.h"
#include "documents/DocumentKinds.h"
#include "documents/lines/LinePricing.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"

namespace {

const Decimal kStep = Decimal::fromRaw(1);  // 0.000001
const Decimal kSpread = Decimal(-100);      // the discount of a line whose price was spread
const Decimal kShareStep = Decimal::fromRaw(100);  // 0.0001, the stock columns' precision

}  // namespace

LinePrices::LinePrices(db::Database& firm, db::Transaction& tx, DialogService& dialogs,
                       const QString& centre)
    : db_(firm), tx_(tx), dialogs_(dialogs), centre_(centre) {}

int LinePrices::PrepocitejCenyRadku(const QString& kind, const QString& number,
                                    const QString& itemTypes, Decimal coefficient) {
    // With denominator 1 the new base price is ZAKL_CENA × coefficient. For example, 100 at
    // coefficient 25.5 gives 2550.000000 after rounding to the 0.000001 step.
    return reprice(kind, number, itemTypes, coefficient, Decimal(1));
}

int LinePrices::reprice(const QString& kind, const QString& number, const QString& itemTypes,
                        Decimal numerator, Decimal denominator) {
    db::Query lines(db_, tx_);
    lines.setSql(QStringLiteral("select PORADI, ZAKL_CENA, SLEVA, KS, SAZBA_DPH, TYP_POLOZKY, "
                                "REFERENCNI_CENA, ROZPUSTIT from POHYB") +
                 kWhereDocument + QStringLiteral(" order by PORADI + 0"));
    lines.setParams({{QStringLiteral("KIND"), KindCode(kind)},
                     {QStringLiteral("CISLO"), number},
                     {QStringLiteral("STRED"), centre_}});
    lines.execute();
    // Lines are collected first and written only after the select is closed, so no update runs
    // while the line cursor is open.
    struct Repriced {
        int poradi;
        Decimal reference;
        LinePricing::Prices prices;
        db::Value share;  // the spread secondary costs per unit, repriced with the line
    };
    QList<Repriced> changed;
    while (lines.next()) {
        // A line without a base price is neither repriced nor counted in the result.
        if (lines.isNull(1)) continue;
        const Decimal sleva = lines.value(2).toDecimal();
        // A null discount does not count as spread; only a stored discount of exactly -100
        // excludes the line.
        if (!lines.isNull(2) && sleva == kSpread) continue;
        const QString type = lines.value(5).trimmed();
        // itemTypes is searched as text. With "ZS", lines of type "Z" or "S" match, and a line
        // with an empty type never does.
        if (!itemTypes.isEmpty() && (type.isEmpty() || !itemTypes.contains(type))) continue;
        const Decimal zakl = lines.value(1).toDecimal();
        const Decimal base =
            RoundToStep((zakl * numerator).divided(denominator, Rounding::HalfAwayFromZero), kStep);
        const LinePricing::Prices prices = LinePricing::fromBasePrice(
            base, sleva, lines.value(3).toDecimal(), lines.value(4).toDecimal());
        db::Value share = db::Value::null();
        // A null REFERENCNI_CENA stays null, and a line marked ROZPUSTIT T takes minus its new
        // unit price. Any other share scales with the coefficient, e.g. 1.2345 × 2 = 2.4690 at the
        // 0.0001 step.
        if (!lines.isNull(6))
            share = lines.value(7).trimmed() == u"T"
                        ? -prices.jednCena
                        : RoundToStep((lines.value(6).toDecimal() * numerator)
                                          .divided(denominator, Rounding::HalfAwayFromZero),
                                      kShareStep);
        changed.push_back({int(lines.value(0).toInt()), zakl, prices, share});
    }
    lines.close();

    db::Query update(db_, tx_);
    update.setSql(QStringLiteral("update POHYB set REFERENCNI_CENA2 = :REF, ZAKL_CENA = :ZAKL, "
                                 "JEDN_CENA = :JEDN, CENA_CELKEM = :CELKEM, CENA_S_DPH = :SDPH, "
                                 "REFERENCNI_CENA = :SHARE") +
                  kWhereDocument + QStringLiteral(" and PORADI = :PORADI"));
    for (const Repriced& r : changed) {
        update.setParams({{QStringLiteral("REF"), r.reference},
                          {QStringLiteral("ZAKL"), r.prices.zaklCena},
                          {QStringLiteral("JEDN"), r.prices.jednCena},
                          {QStringLiteral("CELKEM"), r.prices.cenaCelkem},
                          {QStringLiteral("SDPH"), r.prices.cenaSDph},
                          {QStringLiteral("SHARE"), r.share},
                          {QStringLiteral("KIND"), KindCode(kind)},
                          {QStringLiteral("CISLO"), number},
                          {QStringLiteral("STRED"), centre_},
                          {QStringLiteral("PORADI"), r.poradi}});
        update.execute();
    }
    // Equals the number of updates run, one per collected line.
    return int(changed.size());
}

bool LinePrices::RozpustVedlejsiNaklady(const QString& kind, const QString& number) {
    // Sums CENA_CELKEM of the document's lines under an extra condition. When no line matches,
    // coalesce gives 0.
    const auto sum = [&](const QString& condition) {
        db::Query q(db_, tx_);
        q.setSql(QStringLiteral("select coalesce(sum(CENA_CELKEM), 0) from POHYB") +
                 kWhereDocument + condition);
        q.setParams({{QStringLiteral("KIND"), KindCode(kind)},
                     {QStringLiteral("CISLO"), number},
                     {QStringLiteral("STRED"), centre_}});
        q.execute();
        const Decimal total = q.next() ? q.value(0).toDecimal() : Decimal();
        q.close();
        return total;
    };
    // Only type Z lines not marked for spreading count as goods; a null ROZPUSTIT counts as not
    // marked.
    const Decimal goods =
        sum(QStringLiteral(" and TYP_POLOZKY = 'Z' and (ROZPUSTIT <> 'T' or ROZPUSTIT is null)"));
    // fromRaw(100'000) is 0.1 at the 0.000001 scale of kStep. The test is on the absolute value,
    // so a goods total of -5 passes and the shares then take its sign.
    if (goods.abs() < Decimal::fromRaw(100'000)) {
        dialogs_.showMessage(
            QStringLiteral("Rozpuštění vedlejších nákladů nelze u tohoto dokladu aplikovat..."));
        return false;
    }
    // Every marked line adds to the secondary total, whatever its item type.
    const Decimal secondary = sum(QStringLiteral(" and ROZPUSTIT = 'T'"));
    // Only the stock prices take the spread: what the supplier billed (prices, totals, VAT by
    // rate) stays on the lines, so the header and every document made from them keep it.
    // Computed from the billed prices each time, a second run changes nothing.
    db::Query lines(db_, tx_);
    lines.setSql(QStringLiteral("select PORADI, coalesce(JEDN_CENA, 0), ROZPUSTIT, TYP_POLOZKY "
                                "from POHYB") +
                 kWhereDocument);
    lines.setParams({{QStringLiteral("KIND"), KindCode(kind)},
                     {QStringLiteral("CISLO"), number},
                     {QStringLiteral("STRED"), centre_}});
    lines.execute();
    QList<std::pair<int, db::Value>> shares;
    while (lines.next()) {
        const Decimal price = lines.value(1).toDecimal();
        db::Value share = db::Value::null();
        // A marked line's share takes precedence over its type. A goods line gets its unit price ×
        // secondary / goods: 10 units at 50 in goods of 1000 with secondary costs 30 get 1.5000
        // per unit, 15 over the line, half of the 30. Any other line gets null, which clears an
        // earlier share.
        if (lines.value(2).trimmed() == u"T")
            share = -price;
        else if (lines.value(3).trimmed() == u"Z")
            share = RoundToStep((price * secondary).divided(goods, Rounding::HalfAwayFromZero),
                                kShareStep);
        shares.push_back({int(lines.value(0).toInt()), share});
    }
    lines.close();
    db::Query spread(db_, tx_);
    spread.setSql(QStringLiteral("update POHYB set REFERENCNI_CENA = :SHARE") + kWhereDocument +
                  QStringLiteral(" and PORADI = :PORADI"));
    // Every line of the document is written, so shares left from an earlier spread are replaced
    // too.
    for (const auto& [poradi, share] : shares) {
        spread.setParams({{QStringLiteral("SHARE"), share},
                          {QStringLiteral("KIND"), KindCode(kind)},
                          {QStringLiteral("CISLO"), number},
                          {QStringLiteral("STRED"), centre_},
                          {QStringLiteral("PORADI"), poradi}});
        spread.execute();
    }
    return true;
}

Decimal LinePrices::SlevaDokladuCelkem(const QString& kind, const QString& number) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select KS, ZAKL_CENA, CENA_CELKEM from POHYB") + kWhereDocument);
    q.setParams({{QStringLiteral("KIND"), KindCode(kind)},
                 {QStringLiteral("CISLO"), number},
                 {QStringLiteral("STRED"), centre_}});
    q.execute();
    Decimal total;
    // A line adds only when KS, ZAKL_CENA and CENA_CELKEM are all present. For example, KS 2,
    // ZAKL_CENA 100 and CENA_CELKEM 180 add 20.
    while (q.next())
        if (!q.isNull(0) && !q.isNull(1) && !q.isNull(2))
            total += q.value(0).toDecimal() * q.value(1).toDecimal() - q.value(2).toDecimal();
    return total;
}

QString LinePrices::CastkaDoSQL(Decimal& x) {
    // fromRaw(100) is 0.0001. The caller's variable is overwritten with the rounded amount, so it
    // and the SQL text agree.
    x = RoundToStep(x, Decimal::fromRaw(100));
    return x.toString(-1, u'.');
}
