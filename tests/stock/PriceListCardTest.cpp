#include <gtest/gtest.h>

#include "stock/PriceListCard.h"

namespace {

TEST(PriceListCardTest, TheNumberRowTypesDigitsIntoTheEan) {
    QString typed;
    for (QChar c : QStringLiteral("+ěščřžýáíéĚŠČŘŽÝÁÍÉ5x")) typed += PriceListCard::eanKey(c);
    EXPECT_EQ(typed, QStringLiteral("1234567890234567890") + QStringLiteral("5x"));
}

TEST(PriceListCardTest, LeavingTheEanAddsTheCheckDigitAndChecksTheCode) {
    const struct {
        const char* typed;
        const char* kept;
        bool valid;
    } cases[] = {
        {"859012345678", "8590123456782", true},   // 12 digits get their check digit
        {"8590123456782", "8590123456782", true},  // already complete
        {"8590123456789", "8590123456789", false}, // wrong check digit
        {"85901234", "85901234", false},           // 8 digits: no EAN-13
        {"85901234567a", "85901234567a", false},   // 12 characters, one no digit: as typed
        {"", "", true},                            // no code
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString kept = PriceListCard::completedEan(QString::fromLatin1(c.typed));
        EXPECT_EQ(kept, QString::fromLatin1(c.kept));
        EXPECT_EQ(PriceListCard::eanValid(kept), c.valid);
    }
}

// Only the supervisor changes the opening stock; the values compare as numbers.
TEST(PriceListCardTest, OnlyTheSupervisorChangesTheOpeningStock) {
    const struct {
        bool supervisor;
        const char *qtyBefore, *priceBefore, *qtyNow, *priceNow;
        bool refused;
    } cases[] = {
        {true, "", "", "10", "100", false},
        {false, "", "", "10", "100", true},              // a new item with an opening stock
        {false, "", "", "", "", false},                  // a new item without one
        {false, "", "", "0", "0,00", false},             // zero is no opening stock
        {false, "10.0000", "100.0000", "10", "100,0", false},  // unchanged, other spelling
        {false, "10.0000", "100.0000", "10", "120", true},     // a changed price
        {true, "10.0000", "100.0000", "12", "120", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.qtyNow) + "/" + c.priceNow);
        const QString refusal = PriceListCard::openingRefusal(
            c.supervisor, QString::fromLatin1(c.qtyBefore), QString::fromLatin1(c.priceBefore),
            QString::fromLatin1(c.qtyNow), QString::fromLatin1(c.priceNow));
        EXPECT_EQ(!refusal.isEmpty(), c.refused) << refusal.toStdString();
    }
}

}  // namespace
