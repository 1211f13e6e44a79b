#include <gtest/gtest.h>

#include "documents/DocumentFixture.h"
#include "documents/DocumentNumbering.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"

namespace {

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
    EXPECT_EQ(next(), u"100002");
    run(QStringLiteral("delete from DOKLADY"));
    for (const char* n : {"9999", "00010"})
        addDocument(QStringLiteral("VFA"), QString::fromLatin1(n));
    EXPECT_EQ(next(), u"10000");
}

TEST_F(DocumentNumberingTest, SkipsNumbersWithLettersAndOtherSeries) {
    addDocument(QStringLiteral("VFA"), QStringLiteral("00041"));
    addDocument(QStringLiteral("VFA"), QStringLiteral("A-12"));
    addDocument(QStringLiteral("VFA"), QStringLiteral("00900"), {}, {}, QStringLiteral("002"));
    addDocument(QStringLiteral("PFA"), QStringLiteral("00500"));
    addDocument(QStringLiteral("DL"), QStringLiteral("00077"));
    run(
        QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK) values "
                       "('001', 'VFA', '00800', 2025)"));
    EXPECT_EQ(next(), u"00042");
    EXPECT_EQ(next(QStringLiteral("VFA"), 2025), u"00801");
    EXPECT_EQ(next(QStringLiteral("DL ")), u"00078");
}

TEST_F(DocumentNumberingTest, NumbersBeyondThirtyTwoBitsGoOn) {
    addDocument(QStringLiteral("VFA"), QStringLiteral("4294967296"));
    addDocument(QStringLiteral("VFA"), QStringLiteral("2147483647"));
    EXPECT_EQ(next(), u"4294967297");
}

TEST_F(DocumentNumberingTest, TwoWorkstationsNeverWriteTheSameNumber) {
    addDocument(QStringLiteral("VFA"), QStringLiteral("00007"));
    tx->commit();
    tx->start();
    db::Database other;
    other.connect(dbs().firmParams());
    db::Transaction otherTx(other);
    otherTx.start();

    // Both compute the next number before either has written: both see 00008.
    EXPECT_EQ(next(), u"00008");
    EXPECT_EQ(DalsiCisloDokladu(other, otherTx, QStringLiteral("VFA"), centre(), 2026), u"00008");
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
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from DOKLADY where DOKLAD_TYP = 'VFA'")).toInt(), 3);
    EXPECT_EQ(next(), u"00010");
}

TEST_F(DocumentNumberingTest, OtherErrorsOfTheInsertAreNotRetried) {
    int calls = 0;
    EXPECT_THROW(InsertUnderNextNumber(firm(), *tx, QStringLiteral("VFA"), centre(), 2026,
                                       [&](const QString&) {
                                           ++calls;
                                           throw db::Error(QStringLiteral("disk full"));
                                       }),
                 db::Error);
    EXPECT_EQ(calls, 1);
}

}  // namespace
