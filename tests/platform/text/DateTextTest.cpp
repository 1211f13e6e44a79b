#include "platform/text/DateText.h"

#include <gtest/gtest.h>

namespace {

TEST(DateText, ReadsADateAsAUserTypesIt) {
    const struct {
        const char* text;
        QDate date;
    } cases[] = {
        {"5.3.2026", QDate(2026, 3, 5)},
        {"01.01.2026", QDate(2026, 1, 1)},
        {"5. 3. 2026", QDate(2026, 3, 5)},
        {" 15 . 12 . 2026 ", QDate(2026, 12, 15)},
        {"31.3.26", QDate(2026, 3, 31)},  // a two-digit year is this century's
        {"29.2.2028", QDate(2028, 2, 29)},
        {"31.02.2026", QDate()},  // no such day
        {"29.2.2026", QDate()},
        {"5.3.", QDate()},
        {"5.3.202", QDate()},
        {"5.3", QDate()},
        {"5-3-2026", QDate()},
        {"5.3.2026x", QDate()},
        {"", QDate()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateText::parse(QString::fromUtf8(c.text)).value_or(QDate()), c.date) << c.text;
    EXPECT_EQ(DateText::format(QDate(2026, 3, 5)), u"5.3.2026");
    EXPECT_EQ(DateText::format(QDate()), QString());
}

// A two-digit year falls within the hundred years that start 50 years before today; four
// digits are taken as typed.
TEST(DateText, ReadsATwoDigitYearWithinTheHundredYearsAroundToday) {
    const struct {
        QDate today;
        const char* text;
        QDate date;
    } cases[] = {
        {QDate(2026, 12, 15), "31.12.99", QDate(1999, 12, 31)},
        {QDate(2026, 12, 15), "1.1.76", QDate(1976, 1, 1)},
        {QDate(2026, 12, 15), "1.1.75", QDate(2075, 1, 1)},
        {QDate(2026, 12, 15), "31.3.26", QDate(2026, 3, 31)},
        {QDate(2026, 12, 15), "5.3.00", QDate(2000, 3, 5)},
        {QDate(2026, 12, 15), "5.3.0099", QDate(99, 3, 5)},
        {QDate(2026, 12, 15), "5.3.1899", QDate(1899, 3, 5)},
        {QDate(2027, 1, 1), "1.1.76", QDate(2076, 1, 1)},
        {QDate(2027, 1, 1), "1.1.77", QDate(1977, 1, 1)},
        {QDate(2049, 6, 1), "1.1.99", QDate(1999, 1, 1)},
        {QDate(2050, 6, 1), "1.1.99", QDate(2099, 1, 1)},
        {QDate(2050, 6, 1), "1.1.00", QDate(2000, 1, 1)},
        {QDate(2120, 6, 1), "29.2.72", QDate(2072, 2, 29)},
        {QDate(2120, 6, 1), "1.1.70", QDate(2070, 1, 1)},
        {QDate(2120, 6, 1), "1.1.69", QDate(2169, 1, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateText::parse(QString::fromUtf8(c.text), c.today).value_or(QDate()), c.date)
            << c.text << " on " << c.today.toString(Qt::ISODate).toStdString();
}

}  // namespace
