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
    p = LinePricing::fromBasePrice(dec("100"), dec("-10"), dec("2"), dec("21"));
    EXPECT_EQ(p.jednCena, dec("90"));
    EXPECT_EQ(p.cenaCelkem, dec("180"));
    EXPECT_EQ(p.cenaSDph, dec("217.8"));
}

TEST(LinePricingTest, PriceWithVatWorksBackwardsAndRefusesWhatDividesByZero) {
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
    Akt_sazba1_s = QStringLiteral("12");
    Akt_sazba2_s = QStringLiteral("21");
    Akt_sazba3_s = QStringLiteral("0");
    EXPECT_EQ(LinePricing::rateOfClass(QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_EQ(LinePricing::rateOfClass(QStringLiteral("5")), QStringLiteral("12"));
    EXPECT_EQ(LinePricing::rateOfClass(QStringLiteral("22")), QStringLiteral("21"));
    EXPECT_EQ(LinePricing::rateOfClass(QStringLiteral("4")), QStringLiteral("0"));
    EXPECT_EQ(LinePricing::rateOfClass(QStringLiteral("15")), QStringLiteral("15"));

    EXPECT_EQ(LinePricing::coefficient(QStringLiteral("1,10")), dec("1.1"));
    EXPECT_EQ(LinePricing::coefficient(QStringLiteral("0")), dec("0.01"));
    EXPECT_EQ(LinePricing::coefficient(QStringLiteral("25")), dec("10"));
    EXPECT_EQ(LinePricing::coefficient(QStringLiteral("abc")), dec("1"));
    EXPECT_EQ(LinePricing::coefficientText(QStringLiteral("1,1")), QStringLiteral("1.10"));
}

TEST(LinePricingTest, EanFieldTurnsTheCzechDigitRowIntoDigits) {
    QString typed;
    for (QChar c : QStringLiteral("+ěščřžýáíéŠx5")) typed += LineEditorLogic::eanKey(c);
    EXPECT_EQ(typed, QStringLiteral("12345678903x5"));
}

}  // namespace
