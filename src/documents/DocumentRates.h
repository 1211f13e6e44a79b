#pragma once

#include <QDate>
#include <QString>

#include <optional>

#include "platform/decimal/Decimal.h"

class Tobj_dph;

// The VAT rate class of a document line in the summary of its document.
enum class VatClass { Zero, Reduced, Basic, Unknown };

// The three VAT rates a document is summed with: its own rate list ("0;10;21") or, when it
// has none ("-" or empty), the rates in force on its tax point date. Every computation of
// a document's totals takes the document's own set, never the rates another window set.
struct DocumentRates {
    Decimal rate1;  // reduced
    Decimal rate2;  // basic
    Decimal rate3;  // second reduced (0 when there is none)

    // A rate list as stored in SAZBY_DPH: "0;r1;r2[;r3]". Throws std::invalid_argument when a
    // field is not a number; nullopt for "-" or an empty list (the date decides then).
    static std::optional<DocumentRates> fromList(const QString& list);
    // The document's set: its list, else the domestic rates of `rates` on the date.
    // Throws Tobj_dph::MissingRate when no rate is known for the date.
    static DocumentRates ofDocument(const QString& list, const QDate& taxDate, Tobj_dph& rates);

    // The class of a line's rate: 0 is the zero class; a rate that reads, as a whole
    // percent, like rate 1 or rate 3 is reduced, like rate 2 basic; anything else (and no
    // rate at all) is unknown.
    VatClass classify(std::optional<Decimal> lineRate) const;

    friend bool operator==(const DocumentRates&, const DocumentRates&) = default;
};
