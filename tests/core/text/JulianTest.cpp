/*
 * Checks the calendar helpers case by case: month lengths under the leap-year rules, month-end
 * text built from month.year text, conversion between dates and day numbers counted from 1 January
 * 1900, and compact year-month-day text.
 */
#include <gtest/gtest.h>
#include <stdexcept>

#include "core/text/Julian.h"
#include "core/text/Strings.h"

namespace {

TEST(JulianTest, MonthLengths) {
    // 1900 is divisible by 100 but not by 400, so its February has 28 days; 2000 is divisible by
    // 400 and its February has 29.
    EXPECT_EQ(DaysOfMonth(1900, 2), 28);
    EXPECT_EQ(DaysOfMonth(2000, 2), 29);
    EXPECT_EQ(DaysOfMonth(2024, 2), 29);
    // DaysOfMonth accepts month 13 and returns 30 for it.
    EXPECT_EQ(DaysOfMonth(2023, 13), 30);
    EXPECT_EQ(DaysOfMonth(2023, 12), 31);
    EXPECT_EQ(MonthDays(2024, 2), 29);
    EXPECT_EQ(MonthDays(2025, 4), 30);
    // MonthDays rejects month 0 with out_of_range.
    EXPECT_THROW(MonthDays(2025, 0), std::out_of_range);
    EXPECT_EQ(FirstDayOfMonth(QDate(2024, 2, 17)), QDate(2024, 2, 1));
    EXPECT_EQ(LastDayOfMonth(QDate(2024, 2, 17)), QDate(2024, 2, 29));
    EXPECT_EQ(LastDayOfMonth(QDate(2025, 12, 1)), QDate(2025, 12, 31));
}

TEST(JulianTest, MonthEndText) {
    EXPECT_EQ(MonthEndText("2.2024"), "29.2.2024");
    EXPECT_EQ(MonthEndText("12.2025"), "31.12.2025");
    EXPECT_EQ(MonthEndText("4.2026"), "30.4.2026");
    // The month keeps its leading zero as written, and text without a numeric month or without the
    // dot throws invalid_argument.
    EXPECT_EQ(MonthEndText("01.2016"), "31.01.2016");
    EXPECT_THROW(MonthEndText("x.2024"), std::invalid_argument);
    EXPECT_THROW(MonthEndText("2024"), std::invalid_argument);
}

TEST(JulianTest, DayNumbersRoundTrip) {
    // Day 0 is 1 January 1900; day 59 is 1 March because 31 + 28 = 59 days come before it in 1900,
    // which has no 29 February; 65535, the largest 16-bit value, falls on 6 June 2079.
    const std::pair<int, QDate> cases[] = {
        {0, QDate(1900, 1, 1)},  {30, QDate(1900, 1, 31)}, {58, QDate(1900, 2, 28)},
        {59, QDate(1900, 3, 1)}, {365, QDate(1901, 1, 1)}, {65535, QDate(2079, 6, 6)},
    };
    for (const auto& [n, date] : cases) {
        EXPECT_EQ(DayNumberToDate(n), date) << n;
        EXPECT_EQ(DateToDayNumber(date), n) << n;
    }
    // The result is the first date minus the second: from 28 February 2024 to 1 March crosses the
    // leap day, so 2.
    EXPECT_EQ(DateDiffDays(QDate(2024, 3, 1), QDate(2024, 2, 28)), 2);
    EXPECT_EQ(DateDiffDays(QDate(2024, 2, 28), QDate(2024, 3, 1)), -2);
}

TEST(JulianTest, CompactDateText) { EXPECT_EQ(YmdToDmyText(u"20240315"), "15.03.2024"); }

}  // namespace
