/*
 * Computes a document line's four price columns, either forward from the base price or backward
 * from a unit price with VAT. One percentage factor serves both the signed discount and the rate.
 * It also maps price-list VAT classes to rate texts and checks typed rates and coefficients.
 */
#include "documents/lines/LinePricing.h"

#include <QStringList>

#include "core/login/SazbyDPH.h"
#include "core/text/Strings.h"

namespace {

const Decimal kStep = Decimal::fromRaw(1);        // 0.000001
const Decimal kCents = Decimal::fromRaw(10'000);  // 0.01

// A percent becomes a multiplier: discount -10 gives 0.9, rate 21 gives 1.21.
Decimal factor(Decimal percent) { return percent / Decimal(100) + Decimal(1); }

}  // namespace

LinePricing::Prices LinePricing::fromBasePrice(Decimal zaklCena, Decimal sleva, Decimal ks,
                                               Decimal sazba) {
    Prices p;
    p.zaklCena = zaklCena;
    // Base 100, discount -10, quantity 3 and rate 21 give a unit price of 90, a total of 270.00
    // and 326.70 with VAT.
    p.jednCena = RoundToStep(factor(sleva) * zaklCena, kStep);
    // The unit price may carry more decimals; the line's amounts are money, in hellers.
    p.cenaCelkem = RoundMoney(ks * p.jednCena);
    p.cenaSDph = RoundMoney(factor(sazba) * p.cenaCelkem);
    return p;
}

std::optional<LinePricing::Prices> LinePricing::fromPriceWithVat(Decimal unitWithVat, Decimal sleva,
                                                                 Decimal ks, Decimal sazba) {
    if (ks.isZero() || factor(sleva).isZero() || factor(sazba).isZero()) return std::nullopt;
    Prices p;
    // 121 at quantity 2, no discount and rate 21 gives 242.00, then 200.0000, a unit price of 100
    // and a base of 100.
    p.cenaSDph = RoundToStep(unitWithVat * ks * factor(sleva), kCents);
    p.cenaCelkem = (p.cenaSDph / factor(sazba)).rounded(4);  // NUMERIC(18,4)
    p.jednCena = p.cenaCelkem / ks;
    p.zaklCena = p.jednCena / factor(sleva);
    return p;
}

QString LinePricing::unitPriceWithVatText(Decimal zaklCena, Decimal sazba) {
    return FloatToStrWD(RoundToStep(factor(sazba) * zaklCena, kStep), 0, 2);
}

QString LinePricing::rateOfClass(const QString& cenikClass, const DocumentRates& rates) {
    const QString c = cenikClass.trimmed();
    if (c == u"0") return QStringLiteral("0");
    if (c == u"4") return SazbaText(rates.rate3);
    if (c == u"5") return SazbaText(rates.rate1);
    if (c == u"22") return SazbaText(rates.rate2);
    return c;
}

bool LinePricing::isValidRate(const QString& rate, const QString& rateList) {
    const auto typed = Decimal::parse(rate.trimmed());
    if (!typed) return false;
    for (const QString& r : rateList.split(u';', Qt::SkipEmptyParts)) {
        const auto listed = Decimal::parse(r.trimmed());
        if (listed && *listed == *typed) return true;
    }
    return false;
}

Decimal LinePricing::coefficient(const QString& text) {
    // "abc" gives 1, "0" gives 0.01 and "15" gives 10.
    Decimal k = TextToDecimalDef(text, Decimal(1));
    const Decimal low = Decimal::fromRaw(10'000);
    if (k < low) k = low;
    if (k > Decimal(10)) k = Decimal(10);
    return k;
}

QString LinePricing::coefficientText(const QString& text) {
    return FloatToStrWD(coefficient(text), 4, 2);
}
