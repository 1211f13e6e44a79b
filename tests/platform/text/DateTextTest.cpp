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

}  // namespace
