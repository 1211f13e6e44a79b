#pragma once

#include <optional>

#include "documents/DocumentRates.h"
#include "platform/decimal/Decimal.h"

// The VAT bases of one document, each rate class apart.
struct VatBases {
    Decimal zero;
    Decimal basic, basicTax;        // the header's ZAKL22 and DPH22
    Decimal reduced1, reduced1Tax;  // the first reduced rate
    Decimal reduced2, reduced2Tax;  // the second reduced rate
    Decimal unclassified;           // lines whose rate is in none of the classes
    int unclassifiedLines = 0;

    friend bool operator==(const VatBases&, const VatBases&) = default;
};

// The header amounts a document's bases fall back on and take the basic rate from.
struct VatHeaderAmounts {
    Decimal zakl0, zakl22, dph22, zakl5, dph5;
};

// Sorts a document's line sums, grouped by line rate, into the classes of the document's own
// rate set. One document's bases come out the same whether its lines were summed alone or
// in one grouped query over a whole period.
class VatRateClasses {
public:
    explicit VatRateClasses(const DocumentRates& rates) : rates_(rates) {}

    // Lines of one rate (none when the line has no rate): base, tax, total with tax, count.
    void add(std::optional<Decimal> rate, Decimal base, Decimal tax, Decimal total, int lines);

    // The bases: the header's amounts when the lines sum to nothing; else the lines' classes
    // with the basic rate's amounts taken from the header.
    VatBases result(const VatHeaderAmounts& header) const;

    // The line sums the header is checked against.
    Decimal linesBasic() const { return basic_; }
    Decimal linesBasicTax() const { return basicTax_; }
    Decimal linesZeroTax() const { return zeroTax_; }
    bool noLines() const;

private:
    DocumentRates rates_;
    VatBases out_;
    Decimal total_, basic_, basicTax_, zeroTax_;
};
