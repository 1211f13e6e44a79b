/*
 * Checks that PeriodVatBases::read, for one document kind and a DATUM_DPH range, returns for each
 * document the same VatBases that TObj_Doklad::GetZakladyDane computes for that document alone.
 * Each document is classed by its own rate list, or by the rate set of its date. A rate list that
 * cannot be parsed makes its document unreadable, with empty bases. The second test checks the
 * kind filter, the period filter and the tax-only filter for pro-formas.
 */
#include <gtest/gtest.h>

#include "ExchangeFixture.h"
#include "documents/exchange/PeriodVatBases.h"

namespace {

// One document under each rate set the firm's table holds (2014: 15/21, 2020: 15/21/10,
// 2024: 12/21 with no third rate), each with lines at 0, 10, 12, 15 and 21 %; besides them a
// document with its own rate list, one without lines, one with a list that is no list.
class PeriodVatBasesTest : public ExchangeFixture {
protected:
    // Every header gets the same amounts: ZAKL0 1, ZAKL22 200 with DPH22 42, ZAKL5 10 with DPH5
    // 1.2, and total 500. The default list "-" leaves the rate set to the document's date, which
    // is set by a separate update after the insert.
    void addDocumentOn(const QString& number, const QString& date, const QString& list = "-") {
        addDocument("VFA", number, ", ZAKL0, ZAKL22, DPH22, ZAKL5, DPH5, SAZBY_DPH, CELKEMKC",
                    QStringLiteral(", 1, 200, 42, 10, 1.2, '%1', 500").arg(list));
        run(QStringLiteral("update DOKLADY set DATUM_DPH = '%1' where CISLO_DOKLADU = '%2'")
                .arg(date, number));
    }
    // Each line's base is 100 plus its rate, so a base tells which line it came from. For example,
    // the 12 % line has base 112 and total 112 × 1.12 = 125.44. Numbering runs from 1 to 5.
    void addRateLines(const QString& number) {
        int poradi = 0;
        for (const char* rate : {"0", "10", "12", "15", "21"}) {
            const int r = QString::fromLatin1(rate).toInt();
            const QString base = QString::number(100 + r);
            addLine("VFA", number, ++poradi, "1", base,
                    QString::number(base.toDouble() * (100 + r) / 100.0, 'f', 2),
                    QString::fromLatin1(rate), ", CENA_CELKEM", ", " + base);
        }
    }
    // VFA documents dated 2014-01-01 through 2026-12-31, not only tax documents, under the
    // fixture's rates.
    std::vector<PeriodDocument> period() {
        return PeriodVatBases::read(firm(), *tx, "VFA", QDate(2014, 1, 1), QDate(2026, 12, 31),
                                    false, rates);
    }
};

TEST_F(PeriodVatBasesTest, ClassesEachDocumentByItsOwnRateSetAsTheSingleDocumentFormDoes) {
    addDocumentOn("01", "2014-06-30");
    addRateLines("01");
    addDocumentOn("02", "2020-06-30");
    addRateLines("02");
    addDocumentOn("03", "2024-06-30");
    addRateLines("03");
    addDocumentOn("04", "2024-06-30", "0;10;21;15");  // its own list outweighs the date
    addRateLines("04");
    addDocumentOn("05", "2020-06-30");  // no lines: the header's amounts
    addDocumentOn("06", "2024-06-30", "0;x;21");
    addRateLines("06");
    addDocumentOn("07", "2013-12-31");  // before the period
    addRateLines("07");
    commit();

    // Document 07 is dated 2013, so six of the seven documents are read.
    const std::vector<PeriodDocument> docs = period();
    ASSERT_EQ(docs.size(), 6u);
    // The classes of the 10, 12 and 15 % lines (bases 110, 112, 115) under each set.
    struct Case {
        const char* number;
        Decimal reduced1, reduced2, unclassified;
    };
    // Worked cases: under 2020's 15/21/10, the 15 % line (115) is reduced1 and the 10 % line (110)
    // is reduced2, while 112 has no class. Under 2014's 15/21 there is no second reduced rate, so
    // 110 + 112 = 222 has no class.
    const Case cases[] = {{"01", Decimal(115), Decimal(), Decimal(110 + 112)},
                          {"02", Decimal(115), Decimal(110), Decimal(112)},
                          {"03", Decimal(112), Decimal(), Decimal(110 + 115)},
                          {"04", Decimal(110), Decimal(115), Decimal(112)}};
    TObj_Doklad doklad(firm(), dialogs);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const auto d = std::find_if(docs.begin(), docs.end(),
                                    [&](const PeriodDocument& p) { return p.number == c.number; });
        ASSERT_NE(d, docs.end());
        ASSERT_TRUE(d->readable);
        // The 0 % line's base 100 is the zero base. The basic amount is the header's 200, not the
        // 121 base of the 21 % line.
        EXPECT_EQ(d->bases.zero, Decimal(100));
        EXPECT_EQ(d->bases.reduced1, c.reduced1);
        EXPECT_EQ(d->bases.reduced2, c.reduced2);
        EXPECT_EQ(d->bases.unclassified, c.unclassified);
        EXPECT_EQ(d->bases.basic, Decimal(200));  // the header's
        ASSERT_TRUE(doklad.Find("001", "VFA", c.number));
        // The period read and the single-document path must give identical bases.
        EXPECT_EQ(d->bases, doklad.GetZakladyDane(doklad.ratesOfDocument(rates), false));
    }
    // Document 05 has no lines, so its bases come from the header: ZAKL0 1 and DPH5 1.2 as
    // reduced1 tax, with CELKEMKC 500 as the total.
    const PeriodDocument& bare = docs[4];
    EXPECT_EQ(bare.number, "05");
    ASSERT_TRUE(doklad.Find("001", "VFA", "05"));
    EXPECT_EQ(bare.bases, doklad.GetZakladyDane(doklad.ratesOfDocument(rates), false));
    EXPECT_EQ(bare.bases.zero, Decimal(1));
    EXPECT_EQ(bare.bases.reduced1Tax, *Decimal::parse(u"1.2"));
    EXPECT_EQ(bare.total, Decimal(500));
    EXPECT_EQ(bare.dph, QDate(2020, 6, 30));
    // A list that is no list leaves its document out, never with another one's amounts.
    EXPECT_EQ(docs[5].number, "06");
    EXPECT_FALSE(docs[5].readable);
    EXPECT_EQ(docs[5].bases, VatBases{});
}

TEST_F(PeriodVatBasesTest, TakesTheKindThePeriodAndOnlyTaxProFormasWhenAsked) {
    // PRO-01 is a tax document and PRO-02 is not. VFA-01 is of another kind and must never appear.
    // The expectations require both PRO documents to fall in March 2026 and none in April.
    addDocument("PRO", "01", ", DANOVY_DOKLAD", ", 'T'");
    addLine("PRO", "01", 1, "1", "100", "121", "21", ", CENA_CELKEM", ", 100");
    addDocument("PRO", "02", ", DANOVY_DOKLAD", ", 'F'");
    addDocument("VFA", "01");
    commit();
    const auto read = [&](bool taxOnly) {
        QStringList numbers;
        for (const PeriodDocument& d : PeriodVatBases::read(firm(), *tx, "PRO", QDate(2026, 3, 1),
                                                            QDate(2026, 3, 31), taxOnly, rates))
            numbers << d.kind + u'-' + d.number;
        return numbers;
    };
    // With taxOnly set, only DANOVY_DOKLAD 'T' is kept.
    EXPECT_EQ(read(true), QStringList{"PRO-01"});
    EXPECT_EQ(read(false), (QStringList{"PRO-01", "PRO-02"}));
    EXPECT_TRUE(PeriodVatBases::read(firm(), *tx, "PRO", QDate(2026, 4, 1), QDate(2026, 4, 30),
                                     false, rates)
                    .empty());
}

}  // namespace
