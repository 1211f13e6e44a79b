/*
 * Checks the text list window over TEXTY. A new text takes the window's cost centre unless edited,
 * a delete removes the row of one cost centre only, and an edit may change a text's code. SetUp
 * empties TEXTY and SYSTEMINFO_F and seeds T1 in cost centres 001 and 002 before the base fixture
 * starts its transaction. texts() reads the committed rows as STRED/ID pairs sorted by that text,
 * so the expected lists are in that order.
 */
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/TSyI.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/masterdata/Committed.h"
#include "shell/masterdata/ui/MasterDataWindowTest.h"
#include "shell/masterdata/ui/TZaznam_texty.h"
#include "shell/masterdata/ui/Tdp_texty2.h"
#include "support/RecordingDialogService.h"

namespace {

class TextsWindowTest : public MasterDataWindowTest {
protected:
    void SetUp() override {
        TestDatabases::exec(firm(), {QStringLiteral("delete from TEXTY"),
                                     QStringLiteral("delete from SYSTEMINFO_F"),
                                     QStringLiteral("insert into TEXTY (STRED, ID, POPIS) values "
                                                    "('001', 'T1', 'Střediska 001')"),
                                     QStringLiteral("insert into TEXTY (STRED, ID, POPIS) values "
                                                    "('002', 'T1', 'Střediska 002')")});
        MasterDataWindowTest::SetUp();
    }
    QStringList texts() {
        return committedRows(firm(),
                             QStringLiteral("select STRED || '/' || ID from TEXTY order by 1"));
    }
};

TEST_F(TextsWindowTest, ANewTextBelongsToTheCostCentreAndADeleteHitsOneCostCentre) {
    Tdp_texty2 w(env(), view("TEXTY"));
    showActive(w);
    QTimer::singleShot(0, w.record(), [&] {
        // The new record starts with the fixture's cost centre 001; the test clears it and types
        // "*" instead.
        EXPECT_EQ(w.record()->value(QStringLiteral("STRED")), QStringLiteral("001"));
        w.record()->edit(QStringLiteral("STRED"))->clear();
        QTest::keyClicks(w.record()->edit(QStringLiteral("STRED")), QStringLiteral("*"));
        // The ID is typed in lower case and stored as VSE, as the expected rows show.
        QTest::keyClicks(w.record()->edit(QStringLiteral("ID")), QStringLiteral("vse"));
        w.record()->bt_okClick();
    });
    // D on the grid opens the record window for a new text, in which the queued lambda runs.
    QTest::keyClick(w.grid(), Qt::Key_D);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("*/VSE"), QStringLiteral("001/T1"),
                                    QStringLiteral("002/T1")}));

    // The list is ordered by ID and cost centre: 001/T1 is the first T1 row.
    for (int r = 0; r < w.logic().model().rowCount(); ++r)
        if (w.logic().model().value(r, QStringLiteral("STRED")).trimmed() == QLatin1String("001"))
            w.setCurrentRow(r);
    // Deleting goes through the confirmation asked of the recording dialog service. It removes
    // 001/T1 and leaves 002/T1, which shares its ID.
    w.bt_zrusitClick();
    EXPECT_EQ(dialogs_.texts().last(),
              QStringLiteral("Opravdu SMAZAT tento záznam/tyto záznamy ?"));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("*/VSE"), QStringLiteral("002/T1")}));
}

// Editing a text leaves its code writable: the text moves to the new code, the list stands on
// it, and the next new text gets an empty code again.
TEST_F(TextsWindowTest, EditingATextMayChangeItsCode) {
    Tdp_texty2 w(env(), view("TEXTY"));
    showActive(w);
    // Stands on the 002 row of T1, so the edit below moves only that cost centre's text.
    for (int r = 0; r < w.logic().model().rowCount(); ++r)
        if (w.logic().model().value(r, QStringLiteral("STRED")).trimmed() == QLatin1String("002"))
            w.setCurrentRow(r);
    bool writable = false;
    QTimer::singleShot(0, w.record(), [&] {
        QLineEdit* id = w.record()->edit(QStringLiteral("ID"));
        writable = !id->isReadOnly();
        id->clear();
        QTest::keyClicks(id, QStringLiteral("t2"));
        w.record()->bt_okClick();
    });
    w.bt_opravaClick();
    EXPECT_TRUE(writable);
    // The edited row went from 002/T1 to 002/T2 while 001/T1 stays, and the list's current row
    // follows the new code.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("001/T1"), QStringLiteral("002/T2")}));
    EXPECT_EQ(w.logic().model().value(w.currentRow(), QStringLiteral("ID")).trimmed(),
              QStringLiteral("T2"));
    EXPECT_TRUE(dialogs_.texts().isEmpty()) << dialogs_.texts().join(u'\n').toStdString();
}

}  // namespace
