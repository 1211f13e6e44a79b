#include "platform/decimal/Decimal.h"

#include <gtest/gtest.h>

namespace {

Decimal d(const char* text) { return *Decimal::parse(QString::fromUtf8(text)); }

TEST(Decimal, ParsesCzechAndPlainForms) {
    struct Case {
        const char* text;
        std::int64_t raw;
    } cases[] = {
        {"0", 0},
        {"1234,5", 1'234'500'000},
        {"1 234,50", 1'234'500'000},
        {"1\u00a0234,50", 1'234'500'000},
        {"1.234,5", 1'234'500'000},
        {"1,234.5", 1'234'500'000},
        {"-0.25", -250'000},
        {"+3", 3'000'000},
        {"0,0000005", 1},   // seventh decimal rounds half away from zero
        {"-0,0000005", -1},
        {",5", 500'000},
        {"1.000,50", 1'000'500'000},
        {"1.234.567,5", 1'234'567'500'000},
        {"1 000,50", 1'000'500'000},
        {"1.5", 1'500'000},
        {"1.000", 1'000'000},  // one dot alone is the decimal point
        {"-1.000,5", -1'000'500'000},
        {"123.456,5", 123'456'500'000},
        {"12,345.5", 12'345'500'000},
    };
    for (const auto& c : cases) {
        auto v = Decimal::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->raw(), c.raw) << c.text;
    }
    // Letters typed into an amount are never read past ("2x0" is no 20, nor 2, nor 0).
    for (const char* bad : {"", "-", "1,2,3", "abc", "1e5", "12a", "2x0", "15o0", "6O5", "2 ks",
                            "10 %",
                            // a grouping separator only before groups of three digits
                            "1.2,3", "12.34,5", "1.0000,5", "1.,5", ".123,5", "1,2.3",
                            // and after a first group of one to three digits
                            "1234.567,89", "1234,567.5", "-1234.567,89", "0000.000,5"}) {
        bool tooLarge = true;
        EXPECT_FALSE(Decimal::parse(QString::fromUtf8(bad), &tooLarge).has_value()) << bad;
        EXPECT_FALSE(tooLarge) << bad;
    }
    // A number too large to hold is told apart from a text that is no number.
    for (const char* big : {"10000000000000", "-9223372036855", "9.999.999.999.999,5"}) {
        bool tooLarge = false;
        EXPECT_FALSE(Decimal::parse(QString::fromUtf8(big), &tooLarge).has_value()) << big;
        EXPECT_TRUE(tooLarge) << big;
    }
    bool tooLarge = false;
    EXPECT_FALSE(Decimal::parse(u"99999999999999x", &tooLarge).has_value());
    EXPECT_FALSE(tooLarge);
}

TEST(Decimal, RoundsByNamedRule) {
    EXPECT_EQ(d("1,005").rounded(2), d("1,01"));  // exact, not the binary 1.00499...
    EXPECT_EQ(d("0,145").rounded(2), d("0,15"));
    EXPECT_EQ(d("-2,5").rounded(0), d("-3"));
    EXPECT_EQ(d("2,5").rounded(0, Rounding::HalfToEven), d("2"));
    EXPECT_EQ(d("3,5").rounded(0, Rounding::HalfToEven), d("4"));
    EXPECT_EQ(d("-2,7").rounded(0, Rounding::TowardZero), d("-2"));
    EXPECT_EQ(d("2,1").rounded(0, Rounding::Up), d("3"));
    EXPECT_EQ(d("-2,1").rounded(0, Rounding::Floor), d("-3"));
    EXPECT_EQ(d("-2,1").rounded(0, Rounding::Ceiling), d("-2"));
    EXPECT_EQ(d("123,26").roundedToStep(d("0,5")), d("123,5"));
    EXPECT_EQ(d("123,24").roundedToStep(d("0,5")), d("123"));
    EXPECT_EQ(d("7").roundedToStep(Decimal()), d("7"));
}

TEST(Decimal, ArithmeticIsExactAndOverflowThrows) {
    EXPECT_EQ(d("0,1") + d("0,2"), d("0,3"));
    EXPECT_EQ(d("19,99") * d("3"), d("59,97"));
    EXPECT_EQ(d("100") * d("0,21"), d("21"));
    EXPECT_EQ(d("10") / d("3"), d("3,333333"));
    EXPECT_EQ(d("20") / d("3"), d("6,666667"));
    EXPECT_EQ(d("-1") / d("8"), d("-0,125"));
    // 128-bit intermediate: a large amount times a rate does not overflow.
    EXPECT_EQ(d("9000000000") * d("1,21"), d("10890000000"));
    EXPECT_THROW(d("9000000000000") * d("9000000000000"), DecimalOverflow);
    EXPECT_THROW(Decimal::fromRaw(INT64_MAX) + Decimal::fromRaw(1), DecimalOverflow);
    EXPECT_THROW(d("1") / Decimal(), std::domain_error);
}

TEST(Decimal, ScaledValuesAndText) {
    EXPECT_EQ(Decimal::fromScaled(12345, 4), d("1,2345"));
    EXPECT_EQ(Decimal::fromScaled(-15, 7), d("-0,000002"));
    EXPECT_EQ(d("1,23456").toScaled(4), 12346);
    EXPECT_EQ(d("-1,23455").toScaled(4), -12346);
    EXPECT_EQ(d("1,5").toScaled(8), 150'000'000);
    EXPECT_EQ(d("1234,5").toString(2), QStringLiteral("1234,50"));
    EXPECT_EQ(d("-0,004").toString(2), QStringLiteral("0,00"));
    EXPECT_EQ(d("-12,345").toString(), QStringLiteral("-12,345"));
    EXPECT_EQ(d("7").toString(-1, u'.'), QStringLiteral("7"));
    // Every digit of the whole part and of the six decimals, and more decimals than held.
    const struct {
        Decimal value;
        int decimals;
        const char16_t* text;
    } texts[] = {
        {Decimal(), -1, u"0"},
        {Decimal(), 0, u"0"},
        {d("-0,5"), -1, u"-0,5"},
        {d("0,000001"), -1, u"0,000001"},
        {d("0,0000004"), 6, u"0,000000"},
        {d("1,5"), 8, u"1,50000000"},
        {d("-9,99"), 1, u"-10,0"},
        {Decimal::fromRaw(INT64_MAX), -1, u"9223372036854,775807"},
        {Decimal::fromRaw(INT64_MIN + 1), -1, u"-9223372036854,775807"},
        {d("120,100"), -1, u"120,1"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(t.value.toString(t.decimals), QString::fromUtf16(t.text)) << t.decimals;
    EXPECT_EQ(Decimal::fromDouble(0.1), d("0,1"));
    EXPECT_EQ(Decimal::fromDouble(-19.99), d("-19,99"));
}

}  // namespace
