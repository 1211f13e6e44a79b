#include <gtest/gtest.h>

#include "documents/AmountChanges.h"

namespace {

DocumentTotals proposal() { return TotalsFromValues({0, 0, 300, 0, 63, 300, 63, 363, 0}); }

TEST(AmountChanges, SumsFollowTheTypedFields) {
    AmountChanges c(proposal());
    EXPECT_EQ(c.text(AmountChanges::CKc), "363");
    c.setText(AmountChanges::Z0, "100");
    c.setText(AmountChanges::Z5, "");
    c.setText(AmountChanges::Z22, "50");
    EXPECT_EQ(c.text(AmountChanges::CBez), "150");
    EXPECT_EQ(c.text(AmountChanges::CKc), "213");
    c.setText(AmountChanges::Dph22, "10,5");
    EXPECT_EQ(c.text(AmountChanges::CDph), "10,5");
    EXPECT_EQ(c.text(AmountChanges::CKc), "160,5");
    c.setText(AmountChanges::Zaok, "0,5");
    EXPECT_EQ(c.text(AmountChanges::CKc), "161");
    // Unreadable text counts as 0 in the sums.
    c.setText(AmountChanges::Z0, "abc");
    EXPECT_EQ(c.text(AmountChanges::CBez), "50");
    // Typing the amount to pay changes nothing else.
    c.setText(AmountChanges::CKc, "70");
    EXPECT_EQ(c.text(AmountChanges::CBez), "50");
    c.setText(AmountChanges::Z0, "1 234");
    c.enter(AmountChanges::Z0);
    EXPECT_EQ(c.text(AmountChanges::Z0), "1234");
}

// Nothing is taken while any field is not a number, however late it comes in the order.
TEST(AmountChanges, ValuesOnlyWhenAllAreNumbers) {
    AmountChanges c(proposal());
    c.setText(AmountChanges::Z0, "10");
    c.setText(AmountChanges::Zaok, "x");
    AmountChanges::Field bad = AmountChanges::FieldCount;
    EXPECT_FALSE(c.values(&bad));
    EXPECT_EQ(bad, AmountChanges::Zaok);
    c.setText(AmountChanges::Zaok, "0");
    c.setText(AmountChanges::Z5, "");  // empty counts as 0
    const auto v = c.values();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->zakl0, Decimal(10));
    EXPECT_EQ(v->zakl5, Decimal(0));
    EXPECT_EQ(v->celkemBezDph, Decimal(310));
    EXPECT_EQ(v->celkemKc, Decimal(373));
}

}  // namespace
