/*
 * Checks LinePrices and HeaderRecount against the POHYB lines of one PS document that each test
 * builds. PrepocitejCenyRadku multiplies base prices by a rate, either for one item type or for
 * all of them. RozpustVedlejsiNaklady moves a marked line's cost into the goods' REFERENCNI_CENA
 * and must give the same result when run twice. SlevaDokladuCelkem sums the discounts, and
 * HeaderRecount sums the lines back into DOKLADY. After each call the results are read straight
 * from the tables through the fixture's `line` and `column` helpers.
 */
#include <gtest/gtest.h>

#include "documents/DocumentFixture.h"
#include "documents/prices/HeaderRecount.h"
#include "documents/prices/LinePrices.h"

namespace {

class LinePricesTest : public DocumentFixture {
protected:
    // Builds a new LinePrices over the fixture's transaction, dialogs and centre on each call, so
    // no object state carries from one call to the next.
    LinePrices prices() { return LinePrices(firm(), *tx, dialogs, centre()); }
    // A line by its base price, discount, quantity, rate, item type and spread mark.
    void line(int poradi, const QString& zakl, const QString& sleva, const QString& ks,
              const QString& type, const QString& rozpustit = QStringLiteral("null"),
              const QString& total = QStringLiteral("null")) {
        // The line's unit and VAT-inclusive prices stay null. Base price, discount, type, spread
        // mark and total go in through the extra columns. `rozpustit` and `total` are spliced in
        // raw, so a text mark needs its own quotes, as in 'T'.
        addLine(QStringLiteral("PS"), QStringLiteral("00001"), poradi, ks, QStringLiteral("null"),
                QStringLiteral("null"), QStringLiteral("21"),
                QStringLiteral(", ZAKL_CENA, SLEVA, TYP_POLOZKY, ROZPUSTIT, CENA_CELKEM"),
                QStringLiteral(", %1, %2, '%3', %4, %5").arg(zakl, sleva, type, rozpustit, total));
    }
    // Reads one column of the line at position `poradi`; the fixture holds only this one document,
    // so the position alone picks the line.
    Decimal column(const char* name, int poradi) {
        return scalar(QStringLiteral("select %1 from POHYB where PORADI = %2")
                          .arg(QString::fromLatin1(name))
                          .arg(poradi))
            .toDecimal();
    }
};

TEST_F(LinePricesTest, RepricingKeepsTheBasePriceAndSkipsSpreadUntypedAndOtherTypes) {
    // At rate 1.05 (raw 1'050'000, six decimals, as the CastkaDoSQL check shows) base 200 becomes
    // 210. The -10 discount gives a unit price of 189, three units make 567, and 21 % VAT makes
    // 686.07. The old base 200 is kept in REFERENCNI_CENA2.
    line(1, QStringLiteral("200"), QStringLiteral("-10"), QStringLiteral("3"), QStringLiteral("Z"));
    line(2, QStringLiteral("50"), QStringLiteral("-100"), QStringLiteral("1"), QStringLiteral("Z"));
    line(3, QStringLiteral("null"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("Z"));
    line(4, QStringLiteral("80"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("S"));
    EXPECT_EQ(prices().PrepocitejCenyRadku(QStringLiteral("PS"), QStringLiteral("00001"),
                                           QStringLiteral("Z"), Decimal::fromRaw(1'050'000)),
              1);
    EXPECT_EQ(column("REFERENCNI_CENA2", 1), Decimal(200));
    EXPECT_EQ(column("ZAKL_CENA", 1), Decimal(210));
    EXPECT_EQ(column("JEDN_CENA", 1), Decimal(189));
    EXPECT_EQ(column("CENA_CELKEM", 1), Decimal(567));
    EXPECT_EQ(column("CENA_S_DPH", 1), Decimal::fromRaw(686'070'000));
    EXPECT_EQ(column("ZAKL_CENA", 2), Decimal(50));
    EXPECT_EQ(column("ZAKL_CENA", 4), Decimal(80));
    // All types: the service line follows as well.
    prices().PrepocitejCenyRadku(QStringLiteral("PS"), QStringLiteral("00001"), {}, Decimal(2));
    // An empty type takes every type, so rate 2 doubles the service line's 80 to 160.
    EXPECT_EQ(column("ZAKL_CENA", 4), Decimal(160));
}

// The secondary costs go into the goods' stock prices only (a share per unit in proportion
// to the goods' totals); what the supplier billed stays on every line, and a second run
// changes nothing.
TEST_F(LinePricesTest, SpreadingMovesTheSecondaryCostsIntoTheGoodsStockPrices) {
    line(1, QStringLiteral("600"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("Z"),
         QStringLiteral("null"), QStringLiteral("600"));
    line(2, QStringLiteral("200"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("Z"),
         QStringLiteral("'F'"), QStringLiteral("400"));
    line(3, QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("S"),
         QStringLiteral("'T'"), QStringLiteral("100"));
    line(4, QStringLiteral("30"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("S"),
         QStringLiteral("null"), QStringLiteral("30"));
    // Unit prices start equal to the base prices; the loop checks that spreading keeps them so and
    // leaves the discounts at their default.
    run(QStringLiteral("update POHYB set JEDN_CENA = ZAKL_CENA"));
    // The second pass starts from the first pass's results and must land on the same numbers, so
    // spreading does not pile up.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(prices().RozpustVedlejsiNaklady(QStringLiteral("PS"), QStringLiteral("00001")));
        EXPECT_EQ(column("REFERENCNI_CENA", 1), Decimal(60));
        EXPECT_EQ(column("REFERENCNI_CENA", 2), Decimal(20));
        // The spread line carries its whole cost back out as -100.
        EXPECT_EQ(column("REFERENCNI_CENA", 3), Decimal(-100));
        EXPECT_TRUE(
            scalar(QStringLiteral("select REFERENCNI_CENA from POHYB where PORADI = 4")).isNull());
        for (int poradi = 1; poradi <= 4; ++poradi) {
            EXPECT_EQ(column("SLEVA", poradi), Decimal());
            EXPECT_EQ(column("ZAKL_CENA", poradi), column("JEDN_CENA", poradi));
        }
        EXPECT_EQ(column("CENA_CELKEM", 1), Decimal(600));
        EXPECT_EQ(column("CENA_CELKEM", 2), Decimal(400));
        EXPECT_EQ(column("CENA_CELKEM", 3), Decimal(100));
    }
    // A currency rate repricing the lines afterwards takes the spread costs along.
    prices().PrepocitejCenyRadku(QStringLiteral("PS"), QStringLiteral("00001"), {}, Decimal(2));
    // Rate 2 doubles every stock price, the negative one included; the line that took no share
    // stays null.
    EXPECT_EQ(column("REFERENCNI_CENA", 1), Decimal(120));
    EXPECT_EQ(column("REFERENCNI_CENA", 2), Decimal(40));
    EXPECT_EQ(column("REFERENCNI_CENA", 3), Decimal(-200));
    EXPECT_TRUE(
        scalar(QStringLiteral("select REFERENCNI_CENA from POHYB where PORADI = 4")).isNull());
}

TEST_F(LinePricesTest, NothingToSpreadOntoChangesNothing) {
    line(1, QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("Z"),
         QStringLiteral("'T'"), QStringLiteral("100"));
    // The only line is the marked goods line, so there is nothing to spread onto. The call returns
    // false, leaves one message in dialogs and keeps the total.
    EXPECT_FALSE(prices().RozpustVedlejsiNaklady(QStringLiteral("PS"), QStringLiteral("00001")));
    EXPECT_EQ(dialogs.texts().size(), 1);
    EXPECT_EQ(column("CENA_CELKEM", 1), Decimal(100));
}

TEST_F(LinePricesTest, TotalDiscountAndAmountText) {
    line(1, QStringLiteral("100"), QStringLiteral("-10"), QStringLiteral("2"), QStringLiteral("Z"),
         QStringLiteral("null"), QStringLiteral("180"));
    line(2, QStringLiteral("50"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("Z"),
         QStringLiteral("null"), QStringLiteral("50"));
    line(3, QStringLiteral("null"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("Z"),
         QStringLiteral("null"), QStringLiteral("70"));
    EXPECT_EQ(prices().SlevaDokladuCelkem(QStringLiteral("PS"), QStringLiteral("00001")),
              Decimal(20));
    Decimal x = Decimal::fromRaw(12'345'678);
    // CastkaDoSQL rounds to four decimals and, as the next check shows, also writes the rounded
    // value back into its argument.
    EXPECT_EQ(LinePrices::CastkaDoSQL(x), u"12.3457");
    EXPECT_EQ(x, Decimal::fromRaw(12'345'700));
}

TEST_F(LinePricesTest, HeaderIsSummedAgainFromItsLines) {
    addDocument(QStringLiteral("PS"), QStringLiteral("00001"), QStringLiteral(", SAZBY_DPH"),
                QStringLiteral(", '0;12;21'"));
    // Two units at 100 net, 242 with 21 % VAT.
    addLine(QStringLiteral("PS"), QStringLiteral("00001"), 1, QStringLiteral("2"),
            QStringLiteral("100"), QStringLiteral("242"), QStringLiteral("21"));
    HeaderRecount recount(firm(), *tx, dialogs, rates, centre(), Decimal::fromRaw(10'000));
    ASSERT_TRUE(recount.recount(QStringLiteral("PS"), QStringLiteral("00001")));
    // The net amount at 21 % is summed into ZAKL22 and the gross amount into CELKEMKC.
    EXPECT_EQ(scalar(QStringLiteral("select ZAKL22 from DOKLADY")).toDecimal(), Decimal(200));
    EXPECT_EQ(scalar(QStringLiteral("select CELKEMKC from DOKLADY")).toDecimal(), Decimal(242));
    // A document number that does not exist gives false.
    EXPECT_FALSE(recount.recount(QStringLiteral("PS"), QStringLiteral("00002")));
}

}  // namespace
