/*
 * Tests for CostCentreRules. The static plan turns stored cost centre IDs into renames, normalise
 * carries the renames through STRED and every column that holds a cost centre in one unit of work
 * and reports through the dialog service, and deleteRefusal says why a centre may not go. The
 * fixture empties STRED and the tables that refer to centres, then starts the transaction under
 * test. committedRows reads every row through a separate transaction, so a normalisation that is
 * undone leaves the old values visible.
 */
#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/masterdata/Committed.h"
#include "shell/masterdata/CostCentreRules.h"
#include "support/RecordingDialogService.h"
#include "support/SharedDatabasesTest.h"

namespace {

using Change = CostCentreRules::Change;

class CostCentreRulesTest : public SharedDatabasesTest {
protected:
    void SetUp() override {
        TestDatabases::exec(
            firm(), {QStringLiteral("delete from STRED"), QStringLiteral("delete from ADRESAR"),
                     QStringLiteral("delete from TEXTY"), QStringLiteral("delete from DOKLADY"),
                     QStringLiteral("delete from CENIK")});
        tx = std::make_unique<db::Transaction>(firm());
        tx->start();
    }
    void TearDown() override {
        // Rolled back only while still active, since normalise commits or undoes it itself.
        if (tx->isActive()) tx->rollback();
    }
    // Inserts each given cost centre ID through TestDatabases::exec before the test's transaction
    // sees the table.
    static void centres(std::initializer_list<const char*> ids) {
        for (const char* id : ids)
            TestDatabases::exec(firm(), {QStringLiteral("insert into STRED (ID) values ('%1')")
                                             .arg(QString::fromLatin1(id))});
    }
    QStringList committed(const QString& sql) { return committedRows(firm(), sql); }

    RecordingDialogService dialogs;
    std::unique_ptr<db::Transaction> tx;
};

TEST(CostCentrePlan, BlanksGoAndShortCodesLoseTheirPadding) {
    // Each Change pairs the old and new ID with a flag: blanks inside the ID give true, padding of
    // a short code gives false, as for 01 stored as "01 "; 001 needs nothing and yields no entry.
    EXPECT_EQ(CostCentreRules::plan({QStringLiteral("0 1"), QStringLiteral("01"),
                                     QStringLiteral("001"), QStringLiteral("12 34")}),
              (QList<Change>{{QStringLiteral("0 1"), QStringLiteral("01"), true},
                             {QStringLiteral("01 "), QStringLiteral("01"), false},
                             {QStringLiteral("12 34"), QStringLiteral("1234"), true}}));
}

TEST_F(CostCentreRulesTest, NormalisationRewritesEveryCostCentreColumnInOneUnitOfWork) {
    centres({"0 1", "002"});
    TestDatabases::exec(
        firm(),
        {QStringLiteral("insert into ADRESAR (ID, STRED) values ('P1', '0 1')"),
         QStringLiteral("insert into TEXTY (STRED, ID) values ('0 1', 'T1')"),
         QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD) values ('Z1', '0 1', '1')"),
         QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, FIRMA_ID) "
                        "values ('002', 'PRV', '1', 2026, '0 1')")});
    CostCentreRules rules(firm(), *tx, dialogs);
    // POHYB and STAVY_SKLADU are listed although this test puts no rows in them.
    const QStringList tables = rules.tablesWithCostCentre();
    for (const char* t : {"ADRESAR", "TEXTY", "CENIK", "DOKLADY", "POHYB", "STAVY_SKLADU"})
        EXPECT_TRUE(tables.contains(QString::fromLatin1(t))) << t;
    EXPECT_TRUE(rules.normalise());
    // One message per renamed centre, then the closing message.
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Změna pro 0 1 -> 01"),
                                            QStringLiteral("Normalizace provedena")}));
    EXPECT_EQ(committed(QStringLiteral("select ID from STRED order by ID")),
              (QStringList{QStringLiteral("002"), QStringLiteral("01")}));
    for (const char* t : {"ADRESAR", "TEXTY", "CENIK"})
        EXPECT_EQ(committed(QStringLiteral("select STRED from %1").arg(QString::fromLatin1(t))),
                  QStringList{QStringLiteral("01")})
            << t;
    EXPECT_EQ(committed(QStringLiteral("select FIRMA_ID from DOKLADY")),
              QStringList{QStringLiteral("01")});
}

TEST_F(CostCentreRulesTest, AnExistingTargetOrAFailureLeavesEverythingAsItWas) {
    // The target 01 already exists, so normalise refuses and ADRESAR keeps '0 1'.
    centres({"0 1", "01"});
    TestDatabases::exec(firm(),
                        {QStringLiteral("insert into ADRESAR (ID, STRED) values ('P1', '0 1')")});
    CostCentreRules rules(firm(), *tx, dialogs);
    EXPECT_FALSE(rules.normalise());
    EXPECT_EQ(committed(QStringLiteral("select STRED from ADRESAR")),
              QStringList{QStringLiteral("0 1")});

    // The partner P1 exists in both spellings: the rename of the second table fails on the
    // key and the STRED row renamed before it is put back.
    TestDatabases::exec(firm(),
                        {QStringLiteral("delete from STRED where ID = '01'"),
                         QStringLiteral("insert into ADRESAR (ID, STRED) values ('P1', '01')")});
    // Cleared so that last() below is the closing message of the second run.
    dialogs.clear();
    EXPECT_FALSE(rules.normalise());
    // STRED was renamed before ADRESAR failed, yet it holds '0 1' again.
    EXPECT_EQ(committed(QStringLiteral("select ID from STRED")),
              QStringList{QStringLiteral("0 1")});
    EXPECT_TRUE(dialogs.texts().last().startsWith(QStringLiteral("Normalizace nebyla provedena")));
}

TEST_F(CostCentreRulesTest, ACostCentreInUseOrCurrentIsNotDeleted) {
    centres({"001", "002", "003"});
    TestDatabases::exec(firm(),
                        {QStringLiteral("insert into TEXTY (STRED, ID) values ('002', 'T1')")});
    CostCentreRules rules(firm(), *tx, dialogs);
    // The second argument is the current cost centre, which is refused first; 002 is named with
    // the table that uses it, and the unused 003 gives an empty refusal.
    EXPECT_EQ(rules.deleteRefusal(QStringLiteral("001"), QStringLiteral("001")),
              QStringLiteral("Aktuální středisko 001 nelze smazat."));
    EXPECT_EQ(rules.deleteRefusal(QStringLiteral("002"), QStringLiteral("001")),
              QStringLiteral("Středisko 002 nelze smazat, používají ho: TEXTY"));
    EXPECT_EQ(rules.deleteRefusal(QStringLiteral("003"), QStringLiteral("001")), QString());
}

}  // namespace
