/*
 * Checks the VAT rate look-up against the firm database's SESTAVY-style rate table. It covers
 * GetSazbaDPH by rate number and date, Obj_dph().GetVatRate by type, the rate list and report
 * variables set by NastavSpravneSazbyDPH and NastavSazbyDPHDokladu, and ZaokrouhliNa rounding.
 * Before each test the fixture opens one transaction on the firm database, binds the shared
 * Obj_dph() object to it and empties the report variables. After each test it makes the object
 * forget its state and drops the transaction, so nothing read in one test is seen by the next. A
 * missing rate is expected as Tobj_dph::MissingRate and unreadable input as std::invalid_argument.
 */
#include <QDate>

#include <gtest/gtest.h>

#include "core/login/PromenneSestav.h"
#include "core/login/SazbyDPH.h"
#include "core/login/Tobj_dph.h"
#include "platform/db/Transaction.h"
#include "support/TestDatabases.h"

namespace {

class VatRatesTest : public ::testing::Test {
protected:
    // The transaction has to exist before SetDatabase is handed *tx. VyprazdniPromenneSestav
    // clears the report variables, so the index checks below see only what the test itself set.
    void SetUp() override {
        tx = std::make_unique<db::Transaction>(dbs.firm());
        Obj_dph().SetDatabase(dbs.firm(), *tx);
        VyprazdniPromenneSestav();
    }
    // Obj_dph() is one object shared by every test, so it is told to forget before the transaction
    // it was bound to is destroyed.
    void TearDown() override {
        Obj_dph().forget();
        tx.reset();
    }

    TestDatabases dbs;
    std::unique_ptr<db::Transaction> tx;
};

// One probe: a date and the expected values of rates 1, 2 and 3. A 0 in r3 means no third rate
// applies at that date.
struct RateCase {
    QDate date;
    int r1, r2, r3;
};

// The Czech domestic rates that firma.met ships, probed at the edges of each period.
TEST_F(VatRatesTest, RatesByDateAcrossThePeriods) {
    const RateCase cases[] = {
        {QDate(2004, 1, 1), 5, 22, 0},     {QDate(2004, 4, 30), 5, 22, 0},
        {QDate(2004, 5, 1), 5, 19, 0},     {QDate(2007, 12, 31), 5, 19, 0},
        {QDate(2008, 1, 1), 9, 19, 0},     {QDate(2010, 6, 30), 10, 20, 0},
        {QDate(2012, 12, 31), 14, 20, 0},  {QDate(2013, 1, 1), 15, 21, 0},
        {QDate(2015, 1, 1), 15, 21, 10},   {QDate(2020, 6, 30), 15, 21, 10},
        {QDate(2023, 12, 31), 15, 21, 10}, {QDate(2024, 1, 1), 12, 21, 0},
        {QDate(2026, 3, 5), 12, 21, 0},    {QDate(2040, 1, 1), 12, 21, 0},
    };
    // SCOPED_TRACE tags each failure with the probe's ISO date, because one test walks all the
    // probes.
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(GetSazbaDPH(1, c.date), Decimal(c.r1));
        EXPECT_EQ(GetSazbaDPH(2, c.date), Decimal(c.r2));
        EXPECT_EQ(GetSazbaDPH(3, c.date), Decimal(c.r3));
    }
}

// Both a date before the first stored period and a type with no rows at all must throw rather than
// yield zero. The last check then expects the same object to answer a valid domestic look-up
// normally.
TEST_F(VatRatesTest, MissingRateIsAnErrorNotAValue) {
    EXPECT_THROW(GetSazbaDPH(1, QDate(2003, 12, 31)), Tobj_dph::MissingRate);
    EXPECT_THROW(Obj_dph().GetVatRate(2, QStringLiteral("EU"), QDate(2026, 1, 1)),
                 Tobj_dph::MissingRate);
    // A failed look-up leaves no stale row behind.
    EXPECT_EQ(GetSazbaDPH(2, QDate(2026, 1, 1)), Decimal(21));
}

// The first look-up loads its period; the table is then emptied and committed. A second rate in
// the same period still comes back as 10, so the whole period row was kept from the first read. A
// date in another period has nothing left to read and throws.
TEST_F(VatRatesTest, OnePeriodIsReadOnce) {
    EXPECT_EQ(GetSazbaDPH(1, QDate(2020, 2, 1)), Decimal(15));
    TestDatabases::exec(dbs.firm(), {QStringLiteral("delete from SAZBY_DPH")});
    tx->commit();
    EXPECT_EQ(GetSazbaDPH(3, QDate(2021, 11, 30)), Decimal(10));
    EXPECT_THROW(GetSazbaDPH(1, QDate(2025, 1, 1)), Tobj_dph::MissingRate);
}

// NastavSpravneSazbyDPH takes a day.month.year text. Akt_sazby_s lists 0 and then the rates, with
// the third rate appended only when it is nonzero. Promenne_sestav[16] shows the third rate in
// parentheses after the first: rates 15 and 10 give "15(10)%".
TEST_F(VatRatesTest, RateListAndReportVariablesForADate) {
    NastavSpravneSazbyDPH(QStringLiteral("5.3.2026"));
    EXPECT_EQ(Akt_sazby_s, QStringLiteral("0;12;21"));
    EXPECT_EQ(Promenne_sestav[16], QStringLiteral("12%"));
    EXPECT_EQ(Promenne_sestav[17], QStringLiteral("21%"));

    NastavSpravneSazbyDPH(QStringLiteral("30.6.2020"));
    EXPECT_EQ(Akt_sazby_s, QStringLiteral("0;15;21;10"));
    EXPECT_EQ(Promenne_sestav[16], QStringLiteral("15(10)%"));

    // A TUZ period before the stored ones, with a fractional first rate, checks that 12.5 is
    // written with a decimal comma as "12,5".
    TestDatabases::exec(
        dbs.firm(),
        {QStringLiteral("insert into SAZBY_DPH (TYP_DPH, DATUM1, DATUM2, SAZBA1, SAZBA2, SAZBA3) "
                        "values ('TUZ', '2003-01-01', '2003-12-31', 12.5, 22, 0)")});
    NastavSpravneSazbyDPH(QStringLiteral("1.7.2003"));
    EXPECT_EQ(Akt_sazby_s, QStringLiteral("0;12,5;22"));

    // A day that does not exist throws invalid_argument before any look-up. A valid date with no
    // period throws MissingRate.
    EXPECT_THROW(NastavSpravneSazbyDPH(QStringLiteral("31.2.2026")), std::invalid_argument);
    EXPECT_THROW(NastavSpravneSazbyDPH(QStringLiteral("1.1.1990")), Tobj_dph::MissingRate);
}

// NastavSazbyDPHDokladu takes the document's own list in the same "0;a;b" form. Its second and
// third entries become rates 1 and 2, and rate 3 is "0" when the list has only three entries. A
// list of "-" falls back to the table rates for the date, and a non-numeric entry throws
// invalid_argument.
TEST_F(VatRatesTest, DocumentRateList) {
    NastavSazbyDPHDokladu(QStringLiteral("0;5;19"), QDate(2026, 1, 1));
    EXPECT_EQ(Akt_sazba1_s, QStringLiteral("5"));
    EXPECT_EQ(Akt_sazba2_s, QStringLiteral("19"));
    EXPECT_EQ(Akt_sazba3_s, QStringLiteral("0"));
    EXPECT_EQ(Akt_sazby_s, QStringLiteral("0;5;19"));
    EXPECT_EQ(Promenne_sestav[16], QStringLiteral("5%"));
    EXPECT_EQ(Promenne_sestav[17], QStringLiteral("19%"));

    NastavSazbyDPHDokladu(QStringLiteral("-"), QDate(2019, 5, 1));
    EXPECT_EQ(Akt_sazby_s, QStringLiteral("0;15;21;10"));
    EXPECT_EQ(Promenne_sestav[16], QStringLiteral("15(10)%"));

    EXPECT_THROW(NastavSazbyDPHDokladu(QStringLiteral("0;x;21"), QDate(2026, 1, 1)),
                 std::invalid_argument);
}

// ZaokrouhliNa rounds the second value to a multiple of the first, with exact halves going to the
// even multiple. 10,25 is 20.5 halves and goes to 20 halves, which is 10. 10,75 is 21.5 halves and
// goes to 22 halves, which is 11. With a step of 1, 2,5 goes to 2. A step of 0 returns the value
// unchanged.
TEST(VatRounding, ZaokrouhliNaRoundsHalvesToEven) {
    const Decimal half = *Decimal::parse(u"0,5");
    EXPECT_EQ(ZaokrouhliNa(half, *Decimal::parse(u"10,25")), Decimal(10));
    EXPECT_EQ(ZaokrouhliNa(half, *Decimal::parse(u"10,75")), Decimal(11));
    EXPECT_EQ(ZaokrouhliNa(Decimal(1), *Decimal::parse(u"2,5")), Decimal(2));
    EXPECT_EQ(ZaokrouhliNa(Decimal(0), *Decimal::parse(u"2,5")), *Decimal::parse(u"2,5"));
}

}  // namespace
