/*
 * Checks document number allocation. NextDocumentNumber turns a series' last number into the next
 * one, and DalsiCisloDokladu and NextNumberInSeries read that last number from the database.
 * InsertUnderNextNumber runs a caller's insert under the next number and moves on when another
 * connection already holds that number. Document series are kept apart by kind, centre and year;
 * cash series by centre, desk and series. A number that does not fit its column is refused with
 * NumberSeriesFull.
 */
#include <gtest/gtest.h>

#include "documents/DocumentFixture.h"
#include "documents/DocumentNumbering.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"

namespace {

// next() reads the next number for a kind, centre and year. insertHeader writes a VFA header with
// a bound centre and number through whichever connection and transaction it is given, so it serves
// both workstations.
class DocumentNumberingTest : public DocumentFixture {
protected:
    QString next(const QString& kind = QStringLiteral("VFA"), int year = 2026) {
        return DalsiCisloDokladu(firm(), *tx, kind, centre(), year);
    }
    void insertHeader(db::Database& db, db::Transaction& t, const QString& number) {
        db::Query q(db, t);
        q.setSql(
            QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK) "
                           "values (:S, 'VFA', :N, 2026)"));
        q.setParams({{QStringLiteral("S"), centre()}, {QStringLiteral("N"), number}});
        q.execute();
    }
};

// NextDocumentNumber trims the text, adds one and pads to the old width, but never below five
// digits. So 00999 gives 01000, 000999 gives 001000, 9999 gives 10000, and 99999 grows to 100000.
// Text that is empty or not a number restarts at 00001.
TEST(NextDocumentNumberTest, KeepsTheWidthOfTheLastNumberAndAtLeastFive) {
    const struct {
        const char* last;
        const char* next;
    } cases[] = {
        {"", "00001"},        {"00041", "00042"},           {"00999", "01000"},
        {"000999", "001000"}, {"99999", "100000"},          {"9999", "10000"},
        {"A-12", "00001"},    {"2147483647", "2147483648"}, {"4294967296", "4294967297"},
        {" 00007 ", "00008"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextDocumentNumber(QString::fromLatin1(c.last)), QString::fromLatin1(c.next))
            << c.last;
}

TEST_F(DocumentNumberingTest, EmptySeriesStartsAtOne) { EXPECT_EQ(next(), u"00001"); }

TEST_F(DocumentNumberingTest, OrdersNumbersNumericallyAcrossWidths) {
    // Text order would take 99999 (and then 9999) as the last one.
    for (const char* n : {"00001", "99999", "100000", "100001"})
        addDocument(QStringLiteral("VFA"), QString::fromLatin1(n));
    // Numerically, 100001 is the last number, so the next is 100002.
    EXPECT_EQ(next(), u"100002");
    run(QStringLiteral("delete from DOKLADY"));
    for (const char* n : {"9999", "00010"})
        addDocument(QStringLiteral("VFA"), QString::fromLatin1(n));
    // 9999 beats 00010 numerically, and its successor 10000 has five digits anyway.
    EXPECT_EQ(next(), u"10000");
}

TEST_F(DocumentNumberingTest, SkipsNumbersWithLettersAndOtherSeries) {
    addDocument(QStringLiteral("VFA"), QStringLiteral("00041"));
    addDocument(QStringLiteral("VFA"), QStringLiteral("A-12"));
    // The fifth argument puts 00900 in centre 002.
    addDocument(QStringLiteral("VFA"), QStringLiteral("00900"), {}, {}, QStringLiteral("002"));
    addDocument(QStringLiteral("PFA"), QStringLiteral("00500"));
    addDocument(QStringLiteral("DL"), QStringLiteral("00077"));
    run(
        QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK) values "
                       "('001', 'VFA', '00800', 2025)"));
    // Only 00041 counts for VFA, centre 001, year 2026: A-12 has letters, 00900 is in centre 002,
    // 00500 and 00077 are other kinds, and 00800 is in 2025.
    EXPECT_EQ(next(), u"00042");
    EXPECT_EQ(next(QStringLiteral("VFA"), 2025), u"00801");
    // The kind with a trailing blank still finds DL's 00077.
    EXPECT_EQ(next(QStringLiteral("DL ")), u"00078");
}

TEST_F(DocumentNumberingTest, NumbersBeyondThirtyTwoBitsGoOn) {
    // 4294967296 is 2^32 and 2147483647 is the largest signed 32-bit value. The larger one must
    // win and grow by one.
    addDocument(QStringLiteral("VFA"), QStringLiteral("4294967296"));
    addDocument(QStringLiteral("VFA"), QStringLiteral("2147483647"));
    EXPECT_EQ(next(), u"4294967297");
}

TEST_F(DocumentNumberingTest, TwoWorkstationsNeverWriteTheSameNumber) {
    addDocument(QStringLiteral("VFA"), QStringLiteral("00007"));
    // Committed so the other connection sees 00007, then a new unit is started.
    tx->commit();
    tx->start();
    db::Database other;
    other.connect(dbs().firmParams());
    db::Transaction otherTx(other);
    otherTx.start();

    // Both compute the next number before either has written: both see 00008.
    EXPECT_EQ(next(), u"00008");
    EXPECT_EQ(DalsiCisloDokladu(other, otherTx, QStringLiteral("VFA"), centre(), 2026), u"00008");
    // This side writes 00008 and holds it uncommitted. The other side's insert of 00008 meets that
    // row, and the routine goes on to 00009.
    const QString mine =
        InsertUnderNextNumber(firm(), *tx, QStringLiteral("VFA"), centre(), 2026,
                              [&](const QString& n) { insertHeader(firm(), *tx, n); });
    const QString theirs =
        InsertUnderNextNumber(other, otherTx, QStringLiteral("VFA"), centre(), 2026,
                              [&](const QString& n) { insertHeader(other, otherTx, n); });
    EXPECT_EQ(mine, u"00008");
    EXPECT_EQ(theirs, u"00009");
    tx->commit();
    otherTx.commit();
    tx->start();
    // The rows are 00007, 00008 and 00009, so the next number is 00010.
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from DOKLADY where DOKLAD_TYP = 'VFA'")).toInt(), 3);
    EXPECT_EQ(next(), u"00010");
}

TEST_F(DocumentNumberingTest, OtherErrorsOfTheInsertAreNotRetried) {
    int calls = 0;
    // An error that is not a taken number leaves the routine at once, after a single call of the
    // insert.
    EXPECT_THROW(InsertUnderNextNumber(firm(), *tx, QStringLiteral("VFA"), centre(), 2026,
                                       [&](const QString&) {
                                           ++calls;
                                           throw db::Error(QStringLiteral("disk full"));
                                       }),
                 db::Error);
    EXPECT_EQ(calls, 1);
}

// Cash documents number per cost centre, desk and series, four digits at least, through the
// same routine as documents.
TEST_F(DocumentNumberingTest, CashDocumentsNumberPerDeskAndSeries) {
    run(QStringLiteral("delete from POKLADNA"));
    // Cash series are keyed by centre, desk and series, and an empty series starts at 0001.
    const NumberedTable& cash = NumberedTable::cashDocuments();
    const auto nextCash = [&](const char* desk, const char* series) {
        return NextNumberInSeries(firm(), *tx, cash,
                                  {centre(), QString::fromLatin1(desk), QString::fromLatin1(series)});
    };
    EXPECT_EQ(nextCash("KC", "PD"), u"0001");
    int aic = 0;
    // AIC and CISLO both take the counter, and all values are spliced into the SQL text.
    const auto add = [&](const char* stred, const char* desk, const char* series, const char* n) {
        run(QStringLiteral("insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, "
                           "CISLO_DOKLADU) values (%1, %1, '%2', '%3', '%4', '%5')")
                .arg(++aic)
                .arg(QString::fromLatin1(desk), QString::fromLatin1(stred),
                     QString::fromLatin1(series), QString::fromLatin1(n)));
    };
    add("001", "KC", "PD", "0009");
    add("001", "KC", "PD", "0002");
    add("001", "KC", "VD", "0500");
    add("001", "EUR", "PD", "0700");
    add("002", "KC", "PD", "0900");
    // Only 0009 and 0002 share centre 001, desk KC and series PD; the higher one gives 0010.
    EXPECT_EQ(nextCash("KC", "PD"), u"0010");
    // The VD series of desk KC holds 0500, so the insert runs under 0501.
    const QString written = InsertUnderNextNumber(
        firm(), *tx, cash, {centre(), QStringLiteral("KC"), QStringLiteral("VD")},
        [&](const QString& n) { add("001", "KC", "VD", n.toLatin1().constData()); });
    EXPECT_EQ(written, u"0501");
}

// A series whose next number does not fit its column is refused, not cut or wrapped.
TEST_F(DocumentNumberingTest, AFullSeriesIsRefused) {
    // Ten nines: the next number, 10000000000, has eleven digits.
    addDocument(QStringLiteral("VFA"), QStringLiteral("9999999999"));
    EXPECT_THROW(next(), NumberSeriesFull);
    int calls = 0;
    try {
        InsertUnderNextNumber(firm(), *tx, QStringLiteral("VFA"), centre(), 2026,
                              [&](const QString&) { ++calls; });
        FAIL() << "a full series was written";
    } catch (const db::Error& e) {
        EXPECT_FALSE(IsNumberTaken(e));
        EXPECT_TRUE(e.message().contains(QStringLiteral("10000000000"))) << e.message().toStdString();
    }
    EXPECT_EQ(calls, 0);
    run(QStringLiteral("delete from POKLADNA"));
    // For cash, the seven-digit 9999999 is already the end, because its successor 10000000 is
    // refused.
    run(QStringLiteral("insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, "
                       "CISLO_DOKLADU) values (1, 1, 'KC', '001', 'PD', '9999999')"));
    EXPECT_THROW(NextNumberInSeries(firm(), *tx, NumberedTable::cashDocuments(),
                                    {centre(), QStringLiteral("KC"), QStringLiteral("PD")}),
                 NumberSeriesFull);
}

// Each numbered table reads its series through its descending index: the key the routine
// writes is the indexed expression.
TEST_F(DocumentNumberingTest, EveryNumberedTableReadsItsSeriesThroughItsIndex) {
    // Each table's last-number query is only prepared, not run, and its plan must name that
    // table's index.
    for (const auto& [table, index] :
         {std::pair{&NumberedTable::documents(), "IDX_DOKLADY_RADA_CISLO"},
          std::pair{&NumberedTable::cashDocuments(), "IDX_POKLADNA_RADA_CISLO"}}) {
        db::Query q(firm(), *tx);
        q.setSql(table->lastNumberSql());
        q.prepare();
        EXPECT_TRUE(q.plan().contains(QLatin1String(index))) << q.plan().toStdString();
    }
}

}  // namespace
