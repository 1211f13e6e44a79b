#include <gtest/gtest.h>

#include "core/login/SazbyDPH.h"
#include "documents/lines/LineEditorLogic.h"
#include "documents/lines/LinePricing.h"

namespace {

Decimal d(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }

TEST(LinePricingTest, BasePriceGivesDiscountedUnitTotalAndTotalWithVat) {
    auto p = LinePricing::fromBasePrice(d("110"), d("0"), d("1"), d("21"));
    EXPECT_EQ(p.jednCena, d("110"));
    EXPECT_EQ(p.cenaCelkem, d("110"));
    EXPECT_EQ(p.cenaSDph, d("133.1"));
    p = LinePricing::fromBasePrice(d("100"), d("-10"), d("2"), d("21"));
    EXPECT_EQ(p.jednCena, d("90"));
    EXPECT_EQ(p.cenaCelkem, d("180"));
    EXPECT_EQ(p.cenaSDph, d("217.8"));
}

TEST(LinePricingTest, PriceWithVatWorksBackwardsAndRefusesWhatDividesByZero) {
    auto p = LinePricing::fromPriceWithVat(d("121"), d("0"), d("2"), d("21"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->cenaSDph, d("242"));
    EXPECT_EQ(p->cenaCelkem, d("200"));
    EXPECT_EQ(p->jednCena, d("100"));
    EXPECT_EQ(p->zaklCena, d("100"));
    EXPECT_FALSE(LinePricing::fromPriceWithVat(d("121"), d("0"), d("0"), d("21")));
    EXPECT_FALSE(LinePricing::fromPriceWithVat(d("121"), d("-100"), d("1"), d("21")));
    EXPECT_EQ(LinePricing::unitPriceWithVatText(d("100"), d("21")), QStringLiteral("121.00"));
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
    Akt_sazba1_s = QStringLiteral("12");
    Akt_sazba2_s = QStringLiteral("21");
    Akt_sazba3_s = QStringLiteral("0");
    EXPECT_EQ(LinePricing::rateOfClass(QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_EQ(LinePricing::rateOfClass(QStringLiteral("5")), QStringLiteral("12"));
    EXPECT_EQ(LinePricing::rateOfClass(QStringLiteral("22")), QStringLiteral("21"));
    EXPECT_EQ(LinePricing::rateOfClass(QStringLiteral("4")), QStringLiteral("0"));
    EXPECT_EQ(LinePricing::rateOfClass(QStringLiteral("15")), QStringLiteral("15"));

    EXPECT_EQ(LinePricing::coefficient(QStringLiteral("1,10")), d("1.1"));
    EXPECT_EQ(LinePricing::coefficient(QStringLiteral("0")), d("0.01"));
    EXPECT_EQ(LinePricing::coefficient(QStringLiteral("25")), d("10"));
    EXPECT_EQ(LinePricing::coefficient(QStringLiteral("abc")), d("1"));
    EXPECT_EQ(LinePricing::coefficientText(QStringLiteral("1,1")), QStringLiteral("1.10"));
}

TEST(LinePricingTest, EanFieldTurnsTheCzechDigitRowIntoDigits) {
    QString typed;
    for (QChar c : QStringLiteral("+ěščřžýáíéŠx5")) typed += LineEditorLogic::eanKey(c);
    EXPECT_EQ(typed, QStringLiteral("12345678903x5"));
}

}  // namespace
