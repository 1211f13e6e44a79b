/*
 * Covers the pure totals code: DocumentRates built from a document's own rate list or from the
 * firm's table at its tax date, classifying a line's rate; SumVatLines adding lines into base and
 * tax per class; RoundDocumentTotals rounding to a step; and TotalsDiffer comparing to the heller.
 * The sums feed the rounding, and the rounded totals are what the header logic stores and
 * compares.
 */
#include <QDate>

#include <gtest/gtest.h>

#include "core/login/Tobj_dph.h"
#include "documents/DocumentTotals.h"
#include "platform/db/Transaction.h"
#include "support/DecimalText.h"
#include "support/TestDatabases.h"

namespace {

// A null rate leaves sazbaDph empty; type 'U' marks a text line.
VatLine line(const char* ks, const char* price, const char* withVat, const char* rate,
             const char* type = "Z") {
    VatLine l{dec(ks), dec(price), dec(withVat), std::nullopt, QString::fromLatin1(type)};
    if (rate) l.sazbaDph = dec(rate);
    return l;
}

const DocumentRates kRates2026{Decimal(12), Decimal(21), Decimal(0)};

TEST(DocumentRates, ClassesByTheDocumentsOwnRates) {
    struct Case {
        DocumentRates rates;
        const char* rate;
        VatClass expected;
    };
    const DocumentRates rates2020{Decimal(15), Decimal(21), Decimal(10)};
    // Rates are first reduced, basic and second reduced; a rate matching none of them, or no rate,
    // is Unknown, and '21,00' compares as the number 21.
    const Case cases[] = {
        {kRates2026, "12", VatClass::Reduced},
        {kRates2026, "21", VatClass::Basic},
        {kRates2026, "0", VatClass::Zero},
        {kRates2026, "15", VatClass::Unknown},
        {kRates2026, nullptr, VatClass::Unknown},
        // An older document with its own set: 15 and 10 both reduced, 12 unknown.
        {rates2020, "15", VatClass::Reduced},
        {rates2020, "10", VatClass::Reduced},
        {rates2020, "12", VatClass::Unknown},
        {rates2020, "21,00", VatClass::Basic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate ? c.rate : "none");
        EXPECT_EQ(c.rates.classify(c.rate ? std::optional(dec(c.rate)) : std::nullopt), c.expected);
    }
}

TEST(DocumentRates, OwnListOrTheRatesOfTheTaxDate) {
    // The list starts with 0, then reduced and basic; a third entry fills the second reduced slot,
    // its absence leaves 0.
    EXPECT_EQ(DocumentRates::fromList(QStringLiteral("0;10;20")),
              (DocumentRates{Decimal(10), Decimal(20), Decimal(0)}));
    EXPECT_EQ(DocumentRates::fromList(QStringLiteral("0;15;21;10")),
              (DocumentRates{Decimal(15), Decimal(21), Decimal(10)}));
    // '-' and a blank give no set; a non-number throws.
    EXPECT_FALSE(DocumentRates::fromList(QStringLiteral("-")));
    EXPECT_FALSE(DocumentRates::fromList(QStringLiteral(" ")));
    EXPECT_THROW(DocumentRates::fromList(QStringLiteral("0;x;21")), std::invalid_argument);

    TestDatabases dbs;
    db::Transaction tx(dbs.firm());
    Tobj_dph rates;
    rates.SetDatabase(dbs.firm(), tx);
    // ofDocument uses the list when it parses, otherwise the firm's table at the tax date: '-' in
    // 2020 gives 15/21/10, an empty list in 2026 gives 12/21/0.
    EXPECT_EQ(DocumentRates::ofDocument(QStringLiteral("-"), QDate(2020, 5, 1), rates),
              (DocumentRates{Decimal(15), Decimal(21), Decimal(10)}));
    EXPECT_EQ(DocumentRates::ofDocument(QString(), QDate(2026, 5, 1), rates), kRates2026);
    EXPECT_EQ(DocumentRates::ofDocument(QStringLiteral("0;9;19"), QDate(2026, 5, 1), rates),
              (DocumentRates{Decimal(9), Decimal(19), Decimal(0)}));
}

TEST(DocumentTotals, SumsByClass) {
    // Base is quantity times unit price, tax the price with VAT less the base: 3*100=300 and 63,
    // 2*50=100 and 12; the zero-class line adds only its base 10; the 15 % line counts but sums
    // nowhere.
    const VatSums sums = SumVatLines(
        {
            line("3", "100", "363", "21"), line("2", "50", "112", "12"),
            line("1", "10", "999", "0"),        // zero class: only the base
            line("1", "40", "46", "15"),        // unknown rate: nowhere
            line("0", "0", "0", nullptr, "U"),  // a text line
        },
        kRates2026);
    EXPECT_EQ(sums.zakl22, Decimal(300));
    EXPECT_EQ(sums.dph22, Decimal(63));
    EXPECT_EQ(sums.zakl5, Decimal(100));
    EXPECT_EQ(sums.dph5, Decimal(12));
    EXPECT_EQ(sums.zakl0, Decimal(10));
    EXPECT_TRUE(sums.unknownRate);
    // Set because the unknown 15 % line has base 40; the text line alone sets only unknownRate.
    EXPECT_TRUE(sums.unknownRateWithBase);
    EXPECT_EQ(sums.lines, 5);

    // Two reduced rates on one document add into one class.
    const DocumentRates rates2020{Decimal(15), Decimal(21), Decimal(10)};
    // 15 and 10 are both reduced: base 200, tax 15 + 10 = 25.
    const VatSums two =
        SumVatLines({line("1", "100", "115", "15"), line("1", "100", "110", "10")}, rates2020);
    EXPECT_EQ(two.zakl5, Decimal(200));
    EXPECT_EQ(two.dph5, Decimal(25));
    EXPECT_FALSE(two.unknownRate);

    // An unknown rate with a zero base warns in the summary only.
    const VatSums text = SumVatLines({line("0", "0", "0", nullptr, "U")}, kRates2026);
    EXPECT_TRUE(text.unknownRate);
    EXPECT_FALSE(text.unknownRateWithBase);
}

// A line whose unit price carries more decimals reaches the header with its base in hellers,
// as the line's amount is stored.
TEST(DocumentTotals, ALinesBaseReachesTheHeaderInHellers) {
    // 100 * 27,16032 = 2716,032, kept as 2716,03; tax 3286,40 - 2716,03 = 570,37.
    const VatSums sums = SumVatLines({line("100", "27,16032", "3286,40", "21")}, kRates2026);
    EXPECT_EQ(sums.zakl22, dec("2716,03"));
    const DocumentTotals t = RoundDocumentTotals(sums, dec("0,01"));
    EXPECT_EQ(t.zakl22, dec("2716,03"));
    EXPECT_EQ(t.dph22, dec("570,37"));
    EXPECT_EQ(t.celkemKc, dec("3286,40"));
}

TEST(DocumentTotals, RoundingTable) {
    struct Case {
        const char* zakl22;
        const char* dph22;
        const char* step;
        const char* celkemKc;
        const char* zaokrouhleni;
    };
    // Base and tax are rounded to hellers, their sum to the step, and zaokrouhleni is the
    // difference: 1234,26 becomes 1234,5 (0,24); -100,25 becomes -100,5; 100,00 + 21,01 = 121,01
    // becomes 121 (-0,01); a step of 0 or below stops at hellers.
    const Case cases[] = {
        {"300", "63", "0,5", "363", "0"},
        {"1000,26", "234", "0,5", "1234,5", "0,24"},
        {"-100,25", "0", "0,5", "-100,5", "-0,25"},
        {"100,004", "21,005", "1", "121", "-0,01"},  // base 100,00, tax 21,005 -> 21,01
        {"10,333", "0", "0", "10,33", "0"},          // step 0: rounded to hellers
        {"10,337", "0", "-1", "10,34", "0"},         // a negative step likewise
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zakl22);
        VatSums sums;
        sums.zakl22 = dec(c.zakl22);
        sums.dph22 = dec(c.dph22);
        const DocumentTotals t = RoundDocumentTotals(sums, dec(c.step));
        EXPECT_EQ(t.celkemBezDph, t.zakl22);
        EXPECT_EQ(t.celkemDph, t.dph22);
        EXPECT_EQ(t.celkemKc, dec(c.celkemKc));
        EXPECT_EQ(t.zaokrouhleni, dec(c.zaokrouhleni));
    }
}

TEST(DocumentTotals, OneLineExampleAndRetailTotal) {
    const VatSums sums = SumVatLines({line("3", "100", "363", "21")}, kRates2026);
    const DocumentTotals t = RoundDocumentTotals(sums, dec("0,5"));
    EXPECT_EQ(TotalsValues(t), (QList<Decimal>{0, 0, 300, 0, 63, 300, 63, 363, 0}));

    // A retail sale pays the sum of its prices with VAT, rounded to the step.
    const VatSums mal = SumVatLines(
        {line("1", "82,64", "99,99", "21"), line("1", "44,64", "50", "12")}, kRates2026);
    // The retail flag totals the prices with VAT, 99,99 + 50 = 149,99, rounded to step 1 as 150,
    // with the rounding keeping total minus rounding equal to base plus tax.
    const DocumentTotals r = RoundDocumentTotals(mal, Decimal(1), true);
    EXPECT_EQ(r.celkemKc, Decimal(150));
    EXPECT_EQ(r.celkemKc - r.zaokrouhleni, r.celkemBezDph + r.celkemDph);

    // No lines: all zero.
    EXPECT_EQ(RoundDocumentTotals(SumVatLines({}, kRates2026), dec("0,5")), DocumentTotals{});
}

// TotalsDiffer ignores 0,009 but counts 0,01 in the total or in the rounding; TotalsValues and
// TotalsFromValues round-trip every field.
TEST(DocumentTotals, DifferenceOfOneHellerCounts) {
    DocumentTotals stored;
    stored.celkemKc = dec("363");
    DocumentTotals computed = stored;
    computed.celkemKc = dec("363,009");
    EXPECT_FALSE(TotalsDiffer(stored, computed));
    computed.celkemKc = dec("363,01");
    EXPECT_TRUE(TotalsDiffer(stored, computed));
    computed = stored;
    computed.zaokrouhleni = dec("-0,01");
    EXPECT_TRUE(TotalsDiffer(stored, computed));
    EXPECT_EQ(TotalsFromValues(TotalsValues(computed)), computed);
}

}  // namespace
