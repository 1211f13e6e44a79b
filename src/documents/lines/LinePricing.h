#pragma once

#include <QString>

#include <optional>

#include "documents/DocumentRates.h"
#include "platform/decimal/Decimal.h"

// The price columns of a document line and the rules that fill them: from the price without
// VAT (the line-price rule), from the unit price with VAT, the VAT class of a price-list item,
// the check of a typed rate and the price coefficient of the line parameters.
class LinePricing {
public:
    struct Prices {
        Decimal zaklCena;
        Decimal jednCena;
        Decimal cenaCelkem;
        Decimal cenaSDph;
    };
    // Unit price after the signed discount rounded to a millionth; the line total and the
    // total with VAT, money, rounded to hellers.
    static Prices fromBasePrice(Decimal zaklCena, Decimal sleva, Decimal ks, Decimal sazba);
    // Backwards from the unit price with VAT: only the total with VAT is rounded (to hundredths),
    // the others keep their columns' precision. Nothing for a quantity of 0 or a discount of
    // -100 %, where no base price follows from the price with VAT.
    static std::optional<Prices> fromPriceWithVat(Decimal unitWithVat, Decimal sleva, Decimal ks,
                                                  Decimal sazba);
    // The unit price with VAT of a stored line, as the editor shows it ("133.10").
    static QString unitPriceWithVatText(Decimal zaklCena, Decimal sazba);

    // The line's rate text for the VAT class of a price-list item ("0", "4", "5", "22") in the
    // document's own rates; any other class is kept as it is.
    static QString rateOfClass(const QString& cenikClass, const DocumentRates& rates);
    // The rate is one of the list's rates ("0;12;21"), compared as whole values.
    static bool isValidRate(const QString& rate, const QString& rateList);

    // The coefficient text as a number: 1 when it is no number, kept within 0.01 .. 10.
    static Decimal coefficient(const QString& text);
    static QString coefficientText(const QString& text);  // "1.10" for the field
};
