/*
 * Checks that DecimalExpression::evaluate turns typed arithmetic into an exact Decimal or an error
 * text, through three tables of cases each run in a loop. The Result it returns holds an optional
 * value and an error string: a sum with a value is compared with dec() of the expected text, and
 * one without has its error text compared word for word. The second table passes the field's
 * decimals, while the other two use the default, which the "10/3" case shows to be six decimals.
 */
#include "platform/decimal/DecimalExpression.h"

#include <gtest/gtest.h>

#include "support/DecimalText.h"

namespace {

// Covers the accepted notation: × and ÷ and − as well as * / -, a comma or a dot as decimal point,
// space and dot grouping, a unary minus after an operator, and brackets.
TEST(DecimalExpression, WorksOutASumExactly) {
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"12*3", "36"},
        {"12 × 3", "36"},
        {"1,5+2,25", "3.75"},
        {"0,1+0,2", "0.3"},
        {"10−4÷2", "8"},  // products before sums
        {"10-4-3", "3"},  // left to right
        {"-3*(2+1)", "-9"},
        {"2*-3", "-6"},
        {"10/3", "3.333333"},
        {"1 234,50", "1234.5"},
        {"1.000,50*2", "2001"},
    };
    for (const auto& c : cases) {
        const DecimalExpression::Result r = DecimalExpression::evaluate(QString::fromUtf8(c.text));
        // ASSERT ends the test at the first sum without a value, printing its text and error, so
        // the dereference below never meets an empty value.
        ASSERT_TRUE(r.value) << c.text << ' ' << r.error.toStdString();
        EXPECT_EQ(*r.value, dec(c.value)) << c.text;
    }
}

// Quotients are carried exactly, so a sum that is whole on a desk calculator is whole here;
// only the result is rounded, half away from zero, to the field's decimals.
TEST(DecimalExpression, CarriesQuotientsExactlyAndRoundsTheResultToTheField) {
    // The decimals are applied only to the final result; for example "1/8" to 2 decimals is 0.125,
    // a tie, which rounds away from zero to 0.13.
    const struct {
        const char* text;
        int decimals;
        const char* value;
    } cases[] = {
        {"1/3*3", 6, "1"},
        {"100/3*3", 6, "100"},
        {"100/3*3", 2, "100"},
        {"1/3+1/3+1/3", 6, "1"},
        {"2/3", 6, "0.666667"},
        {"2/3", 2, "0.67"},
        {"-2/3", 4, "-0.6667"},
        {"10/3", 0, "3"},
        {"1/8", 2, "0.13"},
        {"1/7*7-1", 6, "0"},
        {"(1/3-1/6)*6", 6, "1"},
        {"999999999999*999999999999/999999999999", 6, "999999999999"},
        {"1000/3*3/1000", 2, "1"},
        // fractions too long to carry exactly go on rounded to many digits
        {"1,000001*1,000001*1,000001*1,000001*1,000001*1,000001*1,000001", 6, "1.000007"},
        {"1,000001*1,000001*1,000001*1,000001*1,000001*1,000001*1,000001*1000000", 6,
         "1000007.000021"},
        {"1,000001*1,000001*1,000001*1,000001*1,000001*1,000001*1,000001/3*3-1", 6, "0.000007"},
        {"-1/3*1,000001*1,000001*1,000001*1,000001*1,000001*1,000001*1,000001", 2, "-0.33"},
        // A number typed after the carried value stays exact: the tie rounds away from zero.
        {"1,000001*1,000001*1,000001*1,000001*1,000001*1,000001*1,000001*0+1,005", 2, "1.01"},
    };
    for (const auto& c : cases) {
        const DecimalExpression::Result r =
            DecimalExpression::evaluate(QString::fromUtf8(c.text), c.decimals);
        ASSERT_TRUE(r.value) << c.text << ' ' << r.error.toStdString();
        EXPECT_EQ(*r.value, dec(c.value)) << c.text << " to " << c.decimals;
    }
}

// The "*0" case shows that a literal too large to hold fails on its own, even though the product
// would be zero; "1.2,3+1" fails as an incomplete sum rather than being read as a number.
TEST(DecimalExpression, SaysWhyASumHasNoValue) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"5/0", "Dělení nulou"},
        {"5/(2-2)", "Dělení nulou"},
        {"12*", "Neúplný výpočet"},
        {"1,2,3", "Neúplný výpočet"},
        {"(1+2", "Chybí závorka"},
        {"1+2)", "Neúplný výpočet"},
        {"", "Není zadán výpočet"},
        {"999999999999*999999999999", "Číslo je příliš velké"},
        {"999999,999999*999999,999999*999999,999999*999999,999999", "Číslo je příliš velké"},
        {"2/(1,000001*1,000001*1,000001*1,000001*1,000001*1,000001*1,000001-"
         "1,000001*1,000001*1,000001*1,000001*1,000001*1,000001*1,000001)",
         "Dělení nulou"},
        {"99999999999999", "Číslo je příliš velké"},
        {"99999999999999*0", "Číslo je příliš velké"},
        {"1.2,3+1", "Neúplný výpočet"},
    };
    for (const auto& c : cases) {
        const DecimalExpression::Result r = DecimalExpression::evaluate(QString::fromUtf8(c.text));
        // EXPECT rather than ASSERT, so every case is reported even after the first one fails.
        EXPECT_FALSE(r.value) << c.text;
        EXPECT_EQ(r.error, QString::fromUtf8(c.error)) << c.text;
    }
}

}  // namespace
