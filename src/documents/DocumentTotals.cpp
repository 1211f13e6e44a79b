/*
 * Turns document lines into VAT sums by rate class, then rounds those sums into the nine header
 * amounts. It also converts the amounts to and from a list in column order. SumVatLines feeds
 * RoundDocumentTotals. TotalsColumns and TotalsValues share one order, which TotalsFromValues and
 * TotalsDiffer rely on.
 */
#include "documents/DocumentTotals.h"

#include "core/text/Strings.h"

namespace {

// Both are 0.01 on the scale where kKrokZaokrouhleni's raw 10'000 is 0.01: the first is the pay
// step used when none is set, the second the smallest difference TotalsDiffer reports.
const Decimal kHalere = Decimal::fromRaw(10'000);
const Decimal kTolerance = Decimal::fromRaw(10'000);

}  // namespace

VatSums SumVatLines(const QList<VatLine>& lines, const DocumentRates& rates) {
    VatSums sums;
    for (const VatLine& line : lines) {
        ++sums.lines;
        // A line's base is money, kept in hellers as the line's amount is.
        const Decimal base = RoundMoney(line.ks * line.jednCena);
        // The tax is whatever the line's price with VAT exceeds its base: 2 × 10.125 gives a base
        // of 20.25, and 24.50 with VAT leaves a tax of 4.25.
        const Decimal tax = line.cenaSDph - base;
        // Every line counts into the retail total, including lines with an unknown rate.
        sums.retail += line.cenaSDph;
        if (line.typPolozky.trimmed() == QStringLiteral("U")) sums.baseU += base;
        switch (rates.classify(line.sazbaDph)) {
            // A zero-class line's tax is summed nowhere.
            case VatClass::Zero:
                sums.zakl0 += base;
                break;
            case VatClass::Reduced:
                sums.zakl5 += base;
                sums.dph5 += tax;
                break;
            case VatClass::Basic:
                sums.zakl22 += base;
                sums.dph22 += tax;
                break;
            case VatClass::Unknown:
                sums.unknownRate = true;
                // A line of an unknown rate whose base is zero sets only the first flag.
                if (!base.isZero()) sums.unknownRateWithBase = true;
                break;
        }
    }
    return sums;
}

DocumentTotals RoundDocumentTotals(const VatSums& sums, Decimal step, bool retail) {
    // Only a positive step is used; zero or a negative step falls back to 0.01.
    const Decimal payStep = step > Decimal(0) ? step : kHalere;
    DocumentTotals t;
    t.zakl0 = RoundToStep(sums.zakl0, kKrokZaokrouhleni);
    t.zakl5 = RoundToStep(sums.zakl5, kKrokZaokrouhleni);
    t.zakl22 = RoundToStep(sums.zakl22, kKrokZaokrouhleni);
    t.dph5 = RoundToStep(sums.dph5, kKrokDane);
    t.dph22 = RoundToStep(sums.dph22, kKrokDane);
    // The totals are sums of parts that are already rounded, so they agree with the columns stored
    // beside them.
    t.celkemBezDph = t.zakl0 + t.zakl5 + t.zakl22;
    t.celkemDph = t.dph5 + t.dph22;
    const Decimal subtotal = t.celkemBezDph + t.celkemDph;
    // With step 1 and a subtotal of 121.40, celkemKc is 121.40 rounded by RoundToStep to whole
    // units, and zaokrouhleni keeps its difference from 121.40.
    t.celkemKc = RoundToStep(retail ? sums.retail : subtotal, payStep);
    t.zaokrouhleni = RoundToStep(t.celkemKc - subtotal, kKrokRozdilu);
    return t;
}

QList<QString> TotalsColumns() {
    return {
        QStringLiteral("ZAKL0"),      QStringLiteral("ZAKL5"),    QStringLiteral("ZAKL22"),
        QStringLiteral("DPH5"),       QStringLiteral("DPH22"),    QStringLiteral("CELKEM_BEZ_DPH"),
        QStringLiteral("CELKEM_DPH"), QStringLiteral("CELKEMKC"), QStringLiteral("ZAOKROUHLENI")};
}

QList<Decimal> TotalsValues(const DocumentTotals& t) {
    return {t.zakl0,        t.zakl5,     t.zakl22,   t.dph5,        t.dph22,
            t.celkemBezDph, t.celkemDph, t.celkemKc, t.zaokrouhleni};
}

DocumentTotals TotalsFromValues(const QList<Decimal>& v) {
    DocumentTotals t;
    Decimal* fields[] = {&t.zakl0,        &t.zakl5,     &t.zakl22,   &t.dph5,        &t.dph22,
                         &t.celkemBezDph, &t.celkemDph, &t.celkemKc, &t.zaokrouhleni};
    // A shorter list leaves the remaining amounts at their default; entries past the ninth are
    // ignored.
    for (int i = 0; i < 9 && i < v.size(); ++i) *fields[i] = v.at(i);
    return t;
}

bool TotalsDiffer(const DocumentTotals& stored, const DocumentTotals& computed) {
    const QList<Decimal> a = TotalsValues(stored);
    const QList<Decimal> b = TotalsValues(computed);
    for (int i = 0; i < a.size(); ++i)
        if ((a.at(i) - b.at(i)).abs() >= kTolerance) return true;
    return false;
}
