/*
 * Checks the lookup helpers that find price list items, stores, partners and documents by key
 * within one cost centre. The suite builds its databases once and shares them across its tests. It
 * inserts pairs of rows that share an ID but belong to centres 001 and 002, so a lookup that
 * ignored the centre would pick the wrong row. Each test has its own transaction and dialog
 * recorder, and the helpers that show messages report through that recorder.
 */
#include <gtest/gtest.h>

#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/mainwindow/LookupServices.h"
#include "support/RecordingDialogService.h"
#include "support/TestDatabases.h"

namespace {

class LookupServicesTest : public ::testing::Test {
protected:
    // Created once for the suite and deleted in TearDownTestSuite.
    static void SetUpTestSuite() {
        dbs_ = new TestDatabases;
        TestDatabases::exec(
            dbs_->firm(),
            {
                QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV) values ('ZB1', "
                               "'001', '0', 'Šroub')"),
                QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV) values ('ZB1', "
                               "'002', '0', 'Jiný')"),
                QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV, ZPRAVA) values ('P1', "
                               "'001', 'Novák', 'Platí pozdě')"),
                QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV, ZPRAVA) values ('P2', "
                               "'002', 'Cizí', 'Jinde')"),
                QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, "
                               "FIRMA_ID, NAZEV, CELKEMKC) "
                               "values ('001', 'VFA', '0007', 2026, 'P1', 'Novák', 121)"),
                QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, "
                               "FIRMA_ID, NAZEV, CELKEMKC) "
                               "values ('002', 'VFA', '0007', 2026, 'P2', 'Cizí', 999)"),
            });
    }
    static void TearDownTestSuite() {
        delete dbs_;
        dbs_ = nullptr;
    }
    static db::Database& firm() { return dbs_->firm(); }
    static TestDatabases* dbs_;
    RecordingDialogService dialogs;
    // Opened when each test object is built, which happens after SetUpTestSuite has created the
    // databases.
    db::Transaction tx{firm()};
};
TestDatabases* LookupServicesTest::dbs_ = nullptr;

TEST_F(LookupServicesTest, PriceListItemsAreFoundByBoundKeys) {
    db::Dataset q(firm(), tx);
    // The centre given as "0 01" still finds the 001 row.
    EXPECT_TRUE(LookupServices::SetSQLCenik2(q, QStringLiteral("ZB1"), QStringLiteral("0 01"), true,
                                             QStringLiteral("0"), dialogs));
    EXPECT_EQ(q.field(QStringLiteral("NAZEV")).toString(), QStringLiteral("Šroub"));
    // A typed ID with an apostrophe is a value, not SQL.
    EXPECT_FALSE(LookupServices::SetSQLCenik2(q, QStringLiteral("ZB1' or '1'='1"),
                                              QStringLiteral("001"), false, QStringLiteral("0"),
                                              dialogs));
    // With the flag false, a miss shows no message; with it true, as in the next call, a miss is
    // reported.
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_FALSE(LookupServices::SetSQLCenik2(q, QStringLiteral("ZB9"), QStringLiteral("001"), true,
                                              QStringLiteral("0"), dialogs));
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral("SetSQLCenik2 nenalezlo v ceniku požadovaný záznam \r_ZB9_"));
    // Centre 002 has a row for store 0, while centre 003 has none.
    EXPECT_TRUE(LookupServices::SetSQLSklad2(q, QStringLiteral("002"), QStringLiteral("0")));
    EXPECT_FALSE(LookupServices::SetSQLSklad2(q, QStringLiteral("003"), QStringLiteral("0")));
}

TEST_F(LookupServicesTest, PartnerColumnsOfTheCostCentreOnly) {
    const auto get = [&](const char* p, const char* column) {
        return LookupServices::GetAdresarPolozka(firm(), tx, QStringLiteral("001"),
                                                 QString::fromUtf8(p), QString::fromUtf8(column),
                                                 QStringLiteral("def"));
    };
    // The column name is matched regardless of case.
    EXPECT_EQ(get("P1", "nazev"), QStringLiteral("Novák"));
    EXPECT_EQ(get("P2", "NAZEV"), QStringLiteral("def"));  // another cost centre's partner
    // An empty partner ID gives an empty string, not the default.
    EXPECT_EQ(get("", "NAZEV"), QString());
    EXPECT_EQ(get("P1", "NAZEV from ADRESAR --"), QStringLiteral("def"));  // not a column
    LookupServices::ZobrazZpravuAdresare(firm(), tx, QStringLiteral("001"), QStringLiteral("P1"),
                                         dialogs);
    // The message joins its heading and the partner's ZPRAVA with "\r".
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Zpráva z ADRESAR k ID=P1\rPlatí pozdě"));
}

TEST_F(LookupServicesTest, APickedDocumentIsTheCostCentresOwn) {
    db::Dataset q(firm(), tx);
    const QString all = QStringLiteral("Select * from doklady");
    q.setSelectSql(all);
    // The result gives the partner ID in brackets, then the name, then the total with two
    // decimals.
    EXPECT_EQ(LookupServices::PositionDocument(q, QStringLiteral("VFA"), QStringLiteral("001"),
                                               QStringLiteral("0007")),
              QStringLiteral("[P1]  Novák celkem = 121,00"));
    // The total in the one form of money amounts, whatever decimals it is stored with.
    const struct {
        const char* stored;
        const char* shown;
    } totals[] = {{"12100", "12 100,00"}, {"1210.5", "1 210,50"}, {"-8409.505", "-8 409,51"}};
    db::Query change(firm(), tx);
    // numeric(18,4) stores up to four decimals, so the shown total must not depend on how many
    // decimals are stored.
    change.setSql(QStringLiteral("update DOKLADY set CELKEMKC = cast(:C as numeric(18,4)) where STRED = '001' and "
                                 "CISLO_DOKLADU = '0007'"));
    for (const auto& t : totals) {
        change.setParam(QStringLiteral("C"), QString::fromLatin1(t.stored));
        change.execute();
        EXPECT_EQ(LookupServices::PositionDocument(q, QStringLiteral("VFA"), QStringLiteral("001"),
                                                   QStringLiteral("0007")),
                  QStringLiteral("[P1]  Novák celkem = ") + QString::fromUtf8(t.shown));
    }
    change.setParam(QStringLiteral("C"), QStringLiteral("121"));
    change.execute();
    LookupServices::PositionDocument(q, QStringLiteral("VFA"), QStringLiteral("001"), QStringLiteral("0007"));
    // After positioning, the dataset sits on centre 001's document, not on centre 002's document
    // with the same number.
    EXPECT_EQ(q.field(QStringLiteral("STRED")).toString(), QStringLiteral("001"));
    // The shared query is narrowed for this positioning only: its next opening reads all.
    EXPECT_EQ(q.selectSql(), all);
    q.close();
    q.open();
    int rows = 0;
    // Counts every row of the reopened query, which must be the documents of both centres.
    for (; !q.eof(); q.next()) ++rows;
    EXPECT_EQ(rows, 2);
    // An empty document number finds nothing and gives an empty string.
    EXPECT_TRUE(
        LookupServices::PositionDocument(q, QStringLiteral("VFA"), QStringLiteral("001"), QString())
            .isEmpty());
}

}  // namespace
