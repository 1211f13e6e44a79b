#include "documents/exchange/VatRateClasses.h"

#include "core/login/SazbyDPH.h"

void VatRateClasses::add(std::optional<Decimal> rate, Decimal base, Decimal tax, Decimal total,
                         int lines) {
    total_ += total;
    switch (rates_.classify(rate)) {
        case VatClass::Zero:
            out_.zero += base;
            zeroTax_ += tax;
            break;
        case VatClass::Basic:
            basic_ += base;
            basicTax_ += tax;
            break;
        case VatClass::Reduced:
            if (SazbaText(*rate) == SazbaText(rates_.rate1)) {
                out_.reduced1 += base;
                out_.reduced1Tax += tax;
            } else {
                out_.reduced2 += base;
                out_.reduced2Tax += tax;
            }
            break;
        case VatClass::Unknown:
            if (!base.isZero() || !tax.isZero()) {
                out_.unclassified += base;
                out_.unclassifiedLines += lines;
            }
            break;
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
