#include "platform/decimal/DecimalExpression.h"

#include <gtest/gtest.h>

#include "support/DecimalText.h"

namespace {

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
    };
    for (const auto& c : cases) {
        const DecimalExpression::Result r = DecimalExpression::evaluate(QString::fromUtf8(c.text));
        ASSERT_TRUE(r.value) << c.text << ' ' << r.error.toStdString();
        EXPECT_EQ(*r.value, dec(c.value)) << c.text;
    }
}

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
    };
    for (const auto& c : cases) {
        const DecimalExpression::Result r = DecimalExpression::evaluate(QString::fromUtf8(c.text));
        EXPECT_FALSE(r.value) << c.text;
        EXPECT_EQ(r.error, QString::fromUtf8(c.error)) << c.text;
    }
}

}  // namespace
