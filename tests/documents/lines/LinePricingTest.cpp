/*
 * Checks the pure pricing rules of a line. Amounts are derived from a base price or backwards from
 * a price with VAT, with the totals rounded to hellers. The tests also cover a rate checked
 * against a semicolon list, price-list VAT classes mapped onto a document's rates, the price
 * coefficient and its limits, and the EAN field's key mapping.
 */
#include <gtest/gtest.h>

#include "core/login/SazbyDPH.h"
#include "documents/lines/LineEditorLogic.h"
#include "documents/lines/LinePricing.h"
#include "support/DecimalText.h"

namespace {

TEST(LinePricingTest, BasePriceGivesDiscountedUnitTotalAndTotalWithVat) {
    auto p = LinePricing::fromBasePrice(dec("110"), dec("0"), dec("1"), dec("21"));
    EXPECT_EQ(p.jednCena, dec("110"));
    EXPECT_EQ(p.cenaCelkem, dec("110"));
    EXPECT_EQ(p.cenaSDph, dec("133.1"));
    // The arguments are base price, discount percent, quantity and rate. A discount of -10 gives a
    // unit price of 100 × 0.9 = 90; two pieces give 180, and 180 × 1.21 = 217.8.
    p = LinePricing::fromBasePrice(dec("100"), dec("-10"), dec("2"), dec("21"));
    EXPECT_EQ(p.jednCena, dec("90"));
    EXPECT_EQ(p.cenaCelkem, dec("180"));
    EXPECT_EQ(p.cenaSDph, dec("217.8"));
}

// A unit price may carry more decimals; the line's amounts are money, kept in hellers.
TEST(LinePricingTest, TheLinesAmountsAreInHellers) {
    // 27.16032 × 100 = 2716.032, which rounds to 2716.03. The VAT total comes from that rounded
    // total: 2716.03 × 1.21 = 3286.3963, which gives 3286.40 rather than the 3286.60 the unrounded
    // total would give.
    const auto p = LinePricing::fromBasePrice(dec("27.16032"), dec("0"), dec("100"), dec("21"));
    EXPECT_EQ(p.jednCena, dec("27.16032"));
    EXPECT_EQ(p.cenaCelkem, dec("2716.03"));
    EXPECT_EQ(p.cenaSDph, dec("3286.4"));
}

TEST(LinePricingTest, PriceWithVatWorksBackwardsAndRefusesWhatDividesByZero) {
    // 242 with VAT over 1.21 is 200 without VAT, and 200 over two pieces is 100 per piece. A
    // quantity of 0 or a discount of -100 would make the divisor zero, so no result is given.
    auto p = LinePricing::fromPriceWithVat(dec("121"), dec("0"), dec("2"), dec("21"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->cenaSDph, dec("242"));
    EXPECT_EQ(p->cenaCelkem, dec("200"));
    EXPECT_EQ(p->jednCena, dec("100"));
    EXPECT_EQ(p->zaklCena, dec("100"));
    EXPECT_FALSE(LinePricing::fromPriceWithVat(dec("121"), dec("0"), dec("0"), dec("21")));
    EXPECT_FALSE(LinePricing::fromPriceWithVat(dec("121"), dec("-100"), dec("1"), dec("21")));
    EXPECT_EQ(LinePricing::unitPriceWithVatText(dec("100"), dec("21")), QStringLiteral("121.00"));
}

TEST(LinePricingTest, RateIsCheckedAsAWholeValueOfTheList) {
    const QString list = QStringLiteral("0;12;21");
    const struct {
        const char* rate;
        bool valid;
    } cases[] = {{"21", true}, {"1", false}, {"2", false}, {"12,0", true},
                 {"0", true},  {"", false},  {"x", false}, {"121", false}};
    for (const auto& c : cases)
        EXPECT_EQ(LinePricing::isValidRate(QString::fromLatin1(c.rate), list), c.valid) << c.rate;
}

TEST(LinePricingTest, VatClassesOfThePriceListAndTheCoefficient) {
    // The classes read in the document's own rates, whatever the session shows.
    Akt_sazba1_s = QStringLiteral("15");
    const DocumentRates of2026{Decimal(12), Decimal(21), Decimal()};
    const DocumentRates of2023{Decimal(15), Decimal(21), Decimal(10)};
    struct Case {
        const char* cenikClass;
        const char* in2026;
        const char* in2023;
    } cases[] = {{"0", "0", "0"},
                 {"5", "12", "15"},
                 {"22", "21", "21"},
                 {"4", "0", "10"},
                 {"15", "15", "15"}};
    for (const Case& c : cases) {
        EXPECT_EQ(LinePricing::rateOfClass(QString::fromLatin1(c.cenikClass), of2026),
                  QLatin1String(c.in2026))
            << c.cenikClass;
        EXPECT_EQ(LinePricing::rateOfClass(QString::fromLatin1(c.cenikClass), of2023),
                  QLatin1String(c.in2023))
            << c.cenikClass;
    }

    EXPECT_EQ(LinePricing::coefficient(QStringLiteral("1,10")), dec("1.1"));
    // Zero is raised to the lower limit 0.01, 25 is cut to 10, and unreadable text falls back to
    // 1. The text form uses a dot and two decimals.
    EXPECT_EQ(LinePricing::coefficient(QStringLiteral("0")), dec("0.01"));
    EXPECT_EQ(LinePricing::coefficient(QStringLiteral("25")), dec("10"));
    EXPECT_EQ(LinePricing::coefficient(QStringLiteral("abc")), dec("1"));
    EXPECT_EQ(LinePricing::coefficientText(QStringLiteral("1,1")), QStringLiteral("1.10"));
}

TEST(LinePricingTest, EanFieldTurnsTheCzechDigitRowIntoDigits) {
    QString typed;
    // Each character of the Czech number row maps to its digit, the capital Š also gives 3, and
    // the x and the 5 pass through unchanged.
    for (QChar c : QStringLiteral("+ěščřžýáíéŠx5")) typed += LineEditorLogic::eanKey(c);
    EXPECT_EQ(typed, QStringLiteral("12345678903x5"));
}

}  // namespace
