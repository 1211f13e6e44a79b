#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "documents/DocumentRates.h"
#include "platform/decimal/Decimal.h"

// What the VAT summary needs of one document line (POHYB).
struct VatLine {
    Decimal ks;                       // KS, quantity
    Decimal jednCena;                 // JEDN_CENA, unit price after discount without VAT
    Decimal cenaSDph;                 // CENA_S_DPH, line total with VAT
    std::optional<Decimal> sazbaDph;  // SAZBA_DPH; none when the column is empty
    QString typPolozky;               // TYP_POLOZKY ("Z", "S", "U" ...)
};

// The unrounded sums of a document's lines by rate class.
struct VatSums {
    Decimal zakl0, zakl5, zakl22;      // bases: zero, reduced, basic class
    Decimal dph5, dph22;               // taxes: reduced, basic class
    Decimal retail;                    // the retail total: the sum of all lines with VAT
    Decimal baseU;                     // base of the lines of item type "U"
    bool unknownRate = false;          // a line whose rate is none of the document's rates
    bool unknownRateWithBase = false;  // ... and whose base is not zero
    int lines = 0;
};

// The nine summary columns of a document header (DOKLADY).
struct DocumentTotals {
    Decimal zakl0, zakl5, zakl22, dph5, dph22;
    Decimal celkemBezDph, celkemDph, celkemKc, zaokrouhleni;

    friend bool operator==(const DocumentTotals&, const DocumentTotals&) = default;
};

// Rounding steps of the summary.
inline constexpr Decimal kKrokZaokrouhleni = Decimal::fromRaw(10'000);  // bases, money: 0.01
inline constexpr Decimal kKrokDane = Decimal::fromRaw(10'000);     // taxes: 0.01
inline constexpr Decimal kKrokRozdilu = Decimal::fromRaw(100);     // rounding: 0.0001

// Sums the lines by the class of their rate in the document's own rate set. A line's base
// is KS x JEDN_CENA in hellers, its tax CENA_S_DPH - base; zero-class lines count their base only;
// lines of an unknown rate add to no class (the flags tell the caller to warn).
VatSums SumVatLines(const QList<VatLine>& lines, const DocumentRates& rates);

// The nine header amounts of the sums. `step` is the rounding of the amount to pay
// (VORKA.INI [Odbyt] Zaokrouhleni_celkem); a step of zero or below rounds it to hellers
// (0.01). A retail sale (`retail`) pays its retail total rounded to the step instead.
DocumentTotals RoundDocumentTotals(const VatSums& sums, Decimal step, bool retail = false);

// The nine amounts in their order ZAKL0, ZAKL5, ZAKL22, DPH5, DPH22, CELKEM_BEZ_DPH,
// CELKEM_DPH, CELKEMKC, ZAOKROUHLENI: the header's column names and the values.
QList<QString> TotalsColumns();
QList<Decimal> TotalsValues(const DocumentTotals& totals);
DocumentTotals TotalsFromValues(const QList<Decimal>& values);

// Whether stored and computed amounts differ: some amount by 0.01 or more.
bool TotalsDiffer(const DocumentTotals& stored, const DocumentTotals& computed);
