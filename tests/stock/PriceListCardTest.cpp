#include <QFile>
#include <QTemporaryDir>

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

// The card's recalculation: levels with VAT by the item's rate, the stock price with VAT, the
// ratios only while there is a stock price, tied levels rounded to the step.
TEST(PriceListCardTest, PriceRecalculation) {
    const PriceListCard::Rates rates{*Decimal::parse(u"12"), *Decimal::parse(u"21"), Decimal(0)};
    const auto d = [](const char* t) { return *Decimal::parse(QString::fromLatin1(t)); };
    PriceListCard::Prices p;
    p.withoutVat = {d("100"), d("10.10"), d("0"), d("0")};
    p.withVat = {d("0"), d("0"), d("0"), d("150")};
    p.stockPrice = d("50");
    p.rate = QStringLiteral("22");
    PriceListCard::Ties ties;
    ties.tied = {true, false, false, false};
    auto shown = PriceListCard::PrepocetCen(p, rates, ties);
    EXPECT_EQ(shown.levelsWithVat[0], "121,00");
    EXPECT_EQ(shown.levelsWithVat[1], "12,22");
    EXPECT_EQ(shown.stockWithVat, "60,50");
    EXPECT_EQ(shown.tiedValues[0], d("121"));
    EXPECT_FALSE(shown.tiedValues[1]);
    EXPECT_EQ(shown.ratios[0], "2");
    EXPECT_EQ(shown.ratios[1], "0,202");
    EXPECT_EQ(shown.ratios[4], "2");       // E: 121 / 1.21 / 50
    EXPECT_EQ(shown.ratios[7], "2,479");   // H: 150 / 1.21 / 50
    // Step 0.5: 10.10 x 1.21 = 12.221 is tied at 12.
    ties.tied = {false, true, false, false};
    ties.step = d("0.5");
    EXPECT_EQ(PriceListCard::PrepocetCen(p, rates, ties).tiedValues[1], d("12"));
    // A half goes to the even step: 50 x 1.21 = 60.5 is tied at 60, 2.5 x 1.21 = 3.025 at 3.
    ties.step = d("1");
    for (const auto& [price, tied] : {std::pair{"50", "60"}, std::pair{"2.5", "3"}}) {
        p.withoutVat[1] = d(price);
        EXPECT_EQ(PriceListCard::PrepocetCen(p, rates, ties).tiedValues[1], d(tied));
    }
    // No VAT: the same prices; no stock price: no ratios.
    p.rate = QStringLiteral("0");
    p.stockPrice = d("0.001");
    shown = PriceListCard::PrepocetCen(p, rates, ties);
    EXPECT_EQ(shown.levelsWithVat[0], "100,00");
    for (const QString& r : shown.ratios) EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(PriceListCard::vatMultiplier(QStringLiteral("5"), rates), d("1.12"));
    EXPECT_EQ(PriceListCard::vatMultiplier(QStringLiteral("4"), rates), d("1"));
}

// The price fields show up to six decimals, blanks between the thousands and after the third
// decimal; the text reads back as the same number.
TEST(PriceListCardTest, PricesShowSixDecimals) {
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"1234,5", "1 234,5"},          {"1234.123456", "1 234,123 456"},
                 {"0", "0"},                     {"-1234567,1", "-1 234 567,1"},
                 {"100,000", "100"},             {"12,3456", "12,345 6"},
                 {"999", "999"},                 {"abc", "abc"},
                 {"", ""}};
    for (const auto& c : cases) {
        const QString shown = PriceListCard::priceText(QString::fromUtf8(c.typed));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.typed;
        if (const auto typed = Decimal::parse(QString::fromUtf8(c.typed)))
            EXPECT_EQ(Decimal::parse(shown), typed) << c.typed;
    }
}

// "Ukázat" opens only an existing picture file, whatever the imported name says.
TEST(PriceListCardTest, OnlyPicturesAreShown) {
    QTemporaryDir dir;
    for (const char* name : {"foto.JPG", "skript.sh", "obr.png"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(PriceListCard::pictureToShow(dir.filePath("foto.JPG")), dir.filePath("foto.JPG"));
    EXPECT_EQ(PriceListCard::pictureToShow(" " + dir.filePath("obr.png") + " "), dir.filePath("obr.png"));
    for (const QString& refused : {dir.filePath("skript.sh"), dir.filePath("chybi.png"), dir.path(),
                                   QStringLiteral("https://example.com/a.png"), QString()})
        EXPECT_TRUE(PriceListCard::pictureToShow(refused).isEmpty()) << refused.toStdString();
}

}  // namespace
