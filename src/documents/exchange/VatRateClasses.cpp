/*
 * Sorts one document's grouped line sums into the zero, basic, first reduced and second reduced
 * classes of its rate set, then builds its bases, falling back on the header's amounts when the
 * lines total nothing.
 */
#include "documents/exchange/VatRateClasses.h"

namespace {

// A line's rate is a document rate when the two differ by less than 0.001.
bool sameRate(Decimal lineRate, Decimal rate) {
    return (lineRate - rate).abs() < Decimal::fromRaw(Decimal::kOne / 1000);
}

}  // namespace

void VatRateClasses::add(std::optional<Decimal> rate, Decimal base, Decimal tax, Decimal total,
                         int lines) {
    total_ += total;
    // The tests run in order, so a rate matching both zero and a document rate counts as zero, and
    // the basic rate wins over the first reduced one; a zero third rate is never matched here.
    if (rate && sameRate(*rate, Decimal())) {
        out_.zero += base;
        zeroTax_ += tax;
    } else if (rate && sameRate(*rate, rates_.rate2)) {
        basic_ += base;
        basicTax_ += tax;
    } else if (rate && sameRate(*rate, rates_.rate1)) {
        out_.reduced1 += base;
        out_.reduced1Tax += tax;
    } else if (rate && !rates_.rate3.isZero() && sameRate(*rate, rates_.rate3)) {
        out_.reduced2 += base;
        out_.reduced2Tax += tax;
    } else if (!base.isZero() || !tax.isZero()) {
        out_.unclassified += base;
        out_.unclassifiedLines += lines;
    }
}

bool VatRateClasses::noLines() const { return total_.abs() < Decimal::parse(u"0.001").value(); }

VatBases VatRateClasses::result(const VatHeaderAmounts& header) const {
    // No lines (or lines summing to nothing): the header's amounts.
    if (noLines())
        return VatBases{header.zakl0, header.zakl22, header.dph22, header.zakl5, header.dph5,
                        {},           {},            {},           0};
    VatBases out = out_;
    out.basic = header.zakl22;
    out.basicTax = header.dph22;
    return out;
}
