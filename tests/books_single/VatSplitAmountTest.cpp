#include <gtest/gtest.h>

#include "books_single/VatSplitAmount.h"

namespace {

// Empty splits the row's own amount; a text that is no amount is refused, never read as 0.
TEST(VatSplitAmount, ANumberOrNothing) {
    const struct {
        const char* typed;
        std::optional<Decimal> read;
    } cases[] = {
        {"", Decimal()},
        {"  ", Decimal()},
        {"121", Decimal(121)},
        {"abc", std::nullopt},
        {"12x", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(VatSplitAmount::read(QString::fromUtf8(c.typed)), c.read) << c.typed;
    EXPECT_TRUE(VatSplitAmount::refusal(QStringLiteral("abc")).contains(QStringLiteral("\"Částka\"")));
}

}  // namespace
