/*
 * Tests the cost-centre list window opened with 000 as the current centre. Deleting a centre is
 * refused for the current one and for one that ADRESAR still uses. The functions menu's
 * normalisation turns ID '0 1' into '01', and the partner that used it follows the change.
 */
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "core/catalogue/DataViewCatalogue.h"
#include "platform/db/Transaction.h"
#include "shell/masterdata/Committed.h"
#include "shell/masterdata/ui/MasterDataWindowTest.h"
#include "shell/masterdata/ui/TDP_stred2.h"
#include "support/RecordingDialogService.h"

namespace {

class CostCentresWindowTest : public MasterDataWindowTest {
protected:
    // 000 is passed as the current centre, which the first delete must refuse.
    CostCentresWindowTest() : MasterDataWindowTest(QStringLiteral("000")) {}
    void SetUp() override {
        TestDatabases::exec(
            firm(), {QStringLiteral("delete from STRED"), QStringLiteral("delete from ADRESAR"),
                     QStringLiteral("insert into STRED (ID) values ('000')"),
                     QStringLiteral("insert into STRED (ID) values ('0 1')"),
                     QStringLiteral("insert into STRED (ID) values ('002')"),
                     QStringLiteral("insert into ADRESAR (ID, STRED) values "
                                    "('P1', '0 1')")});
        MasterDataWindowTest::SetUp();
    }
    QStringList centres() {
        return committedRows(firm(), QStringLiteral("select ID from STRED order by ID"));
    }
};

TEST_F(CostCentresWindowTest, DeletesOnlyUnusedCentresAndNormalisesFromTheFunctionsMenu) {
    TDP_stred2 w(env(), view("STRED"));
    showActive(w);
    // Moves the current row to the centre with the given ID. An ID not in the list leaves the row
    // where it is.
    auto standOn = [&](const char* id) {
        for (int r = 0; r < w.logic().model().rowCount(); ++r)
            if (w.logic().model().value(r, QStringLiteral("ID")).toString() == QLatin1String(id))
                w.setCurrentRow(r);
    };
    standOn("000");
    w.bt_zrusitClick();
    standOn("0 1");
    w.bt_zrusitClick();
    // The refusal for 0 1 names the table that still uses it.
    EXPECT_EQ(dialogs_.texts(),
              (QStringList{QStringLiteral("Aktuální středisko 000 nelze smazat."),
                           QStringLiteral("Středisko 0 1 nelze smazat, používají ho: ADRESAR")}));
    standOn("002");
    w.bt_zrusitClick();
    // Only 002, unused and not current, was deleted.
    EXPECT_EQ(centres(), (QStringList{QStringLiteral("0 1"), QStringLiteral("000")}));

    QAction* normalise = nullptr;
    for (QAction* a : w.functionsMenu()->actions())
        if (a->text() == QStringLiteral("Normalizace (odstranění závěrečných mezer z ID)"))
            normalise = a;
    ASSERT_NE(normalise, nullptr);
    normalise->trigger();
    // After normalising, the centre reads 01 and partner P1 points to 01 as well.
    EXPECT_EQ(centres(), (QStringList{QStringLiteral("000"), QStringLiteral("01")}));
    EXPECT_EQ(committedValue(firm(), QStringLiteral("select STRED from ADRESAR")),
              QStringLiteral("01"));
}

}  // namespace
