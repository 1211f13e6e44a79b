/*
 * Tests the TDVolba picking dialog. Each Vyber call runs the dialog modally and returns true only
 * when Button1 is clicked, and only then does it write its out-parameter. Button2 or reject()
 * leaves the out-parameter as it was. Warnings go to the RecordingDialogService instead of message
 * boxes, so the tests read them from dialogs.texts(). The picks covered are a string list, a
 * semicolon-separated text, a number range and a database dataset.
 */
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

#include "core/dialogs/ui/TDVolba.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/RecordingDialogService.h"
#include "support/TempDb.h"

namespace {

// This is the warning for an empty pick. The dataset case appends a detail to it, so that test
// compares only the start of the text.
const QString kNothingToPick = u"UPOZORNĚNÍ : Není z čeho vybírat"_qs;

// Runs `step` once the modal dialog is up.
void whenShown(std::function<void()> step) { QTimer::singleShot(0, step); }

class TDVolbaTest : public ::testing::Test {
protected:
    // The members are built in this order, so the service exists before the dialog that is handed
    // it and is destroyed after it.
    RecordingDialogService dialogs;
    TDVolba dialog{dialogs};
};

TEST_F(TDVolbaTest, ListPicksStartOnThePreselectionOrTheFirstLine) {
    QString result = "old";
    whenShown([&] {
        EXPECT_EQ(dialog.windowTitle(), u"Proveďte volbu"_qs);
        // The preselection "x" is not in the list, so the current row falls back to 0. An empty
        // title gives the default title.
        EXPECT_EQ(dialog.ListBox1->currentRow(), 0);
        dialog.Button1->click();
    });
    EXPECT_TRUE(dialog.VyberSeznam("", {"a", "b"}, "x", result));
    EXPECT_EQ(result, "a");

    whenShown([&] {
        EXPECT_EQ(dialog.windowTitle(), "Firma");
        dialog.ListBox1->setCurrentRow(2);
        dialog.Button1->click();
    });
    // "A;B;C" splits at the semicolons into three lines. The preselection B would be row 1, the
    // step moves the selection to row 2, and result becomes "C".
    EXPECT_TRUE(dialog.VyberText("Firma", "A;B;C", "B", result));
    EXPECT_EQ(result, "C");

    whenShown([&] { dialog.Button2->click(); });
    EXPECT_FALSE(dialog.VyberSeznam("", {"a", "b"}, "b", result));
    EXPECT_EQ(result, "C");
    // A cancel leaves result() at kNothing. None of the three picks raised a warning.
    EXPECT_EQ(dialog.result(), TDVolba::kNothing);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(TDVolbaTest, NumberRanges) {
    int number = 7;
    whenShown([&] {
        // VyberCislo lists every number from 2024 to 2026 and starts on 2025, so row 0 is 2024.
        EXPECT_EQ(dialog.ListBox1->currentItem()->text(), "2025");
        dialog.ListBox1->setCurrentRow(0);
        dialog.Button1->click();
    });
    EXPECT_TRUE(dialog.VyberCislo("Rok", 2024, 2026, 2025, number));
    EXPECT_EQ(number, 2024);

    whenShown([&] { dialog.reject(); });
    EXPECT_FALSE(dialog.VyberCislo("Rok", 2024, 2026, 2025, number));
    EXPECT_EQ(number, 2024);

    // With a minimum of 5 above a maximum of 4 there is nothing to list. No step is queued, so the
    // call returns false without a modal loop, keeps number and raises the warning once.
    EXPECT_FALSE(dialog.VyberCislo("Rok", 5, 4, 5, number));
    EXPECT_EQ(number, 2024);
    EXPECT_EQ(dialogs.texts(), QStringList{kNothingToPick});
}

TEST_F(TDVolbaTest, DatasetPickLeavesTheDatasetOnTheChosenRow) {
    TempDb temp;
    temp.exec(
        {"create table SEST (ID integer not null primary key, NAZEV varchar(30), SOUBOR "
         "varchar(30))",
         "insert into SEST values (1, 'Faktura', 'VFA.PTS')",
         "insert into SEST values (2, 'Dodací list', 'DL.PTS')"});
    // The dataset reads through a ReadList transaction. commitRetaining() below is what lets it
    // see the deleted rows.
    db::Transaction tx(temp.db, db::TxKind::ReadList);
    db::Dataset dataset(temp.db, tx);
    dataset.setSelectSql("select * from SEST order by ID");
    dataset.open();

    QString result;
    whenShown([&] {
        EXPECT_EQ(dialog.ListBox1->count(), 2);
        EXPECT_TRUE(dialog.ListBox1->selectedItems().isEmpty());  // preselection not found
        dialog.Button1->click();
    });
    EXPECT_TRUE(dialog.VyberDataset("", dataset, "NAZEV", "SOUBOR", "Dodací list", result));
    EXPECT_EQ(result, "VFA.PTS");  // nothing selected counts as the first row

    whenShown([&] {
        EXPECT_EQ(dialog.ListBox1->currentRow(), 1);
        dialog.Button1->click();
    });
    // An empty result field makes the result the display field's value. The dataset stays on the
    // chosen row, so SOUBOR then reads that row's file name.
    EXPECT_TRUE(dialog.VyberDataset("", dataset, "NAZEV", "", u"Dodací list "_qs, result));
    EXPECT_EQ(result, u"Dodací list"_qs);
    EXPECT_EQ(dataset.field("SOUBOR").trimmed(), "DL.PTS");

    whenShown([&] { dialog.Button2->click(); });
    // The cancelled pick keeps result, yet the dataset ends on its first row (ID 1), not on the
    // row the earlier pick left it on.
    EXPECT_FALSE(dialog.VyberDataset("", dataset, "NAZEV", "ID", "", result));
    EXPECT_EQ(result, u"Dodací list"_qs);
    EXPECT_EQ(dataset.field("ID").toInt(), 1);

    temp.exec({"delete from SEST"});
    tx.commitRetaining();
    // Once the delete is visible the dataset has no rows. The call returns false without showing
    // the dialog and raises one warning, whose detail follows after a blank line in parentheses.
    EXPECT_FALSE(dialog.VyberDataset("", dataset, "NAZEV", "ID", "", result));
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(kNothingToPick + "\n\n("));
}

// Another workstation adds a firm while the list is shown ("Volba firmy" lists firms in no
// particular order): the pick answers the row the user chose, not the row now at its place.
TEST_F(TDVolbaTest, DatasetPickAnswersTheChosenRowWhenAnotherWorkstationAddsOne) {
    TempDb temp;
    temp.exec({"create table FIRMY (ID varchar(10) not null primary key, NAZEV varchar(30))",
               "insert into FIRMY values ('B', 'Beta')", "insert into FIRMY values ('C', 'Gama')"});
    db::Transaction tx(temp.db, db::TxKind::ReadList);
    db::Dataset firms(temp.db, tx);
    firms.setSelectSql("select * from FIRMY order by NAZEV");
    firms.open();
    // A second connection stands in for the other workstation. Its insert is committed while the
    // dialog is shown, before the click.
    db::Database other;
    other.connect(temp.params());
    QString result;
    whenShown([&] {
        db::UnitOfWork work(other);
        db::Query q(other, work.tx());
        q.setSql("insert into FIRMY values ('A', 'Alfa')");
        q.execute();
        work.commit();
        dialog.ListBox1->setCurrentRow(1);  // "Gama"
        dialog.Button1->click();
    });
    EXPECT_TRUE(dialog.VyberDataset("", firms, "NAZEV", "ID", "", result));
    // In a set re-read in NAZEV order, row 1 would now be Beta ('B'). Getting 'C' and leaving the
    // dataset on Gama shows that the row the user saw is the one answered.
    EXPECT_EQ(result, "C");
    EXPECT_EQ(firms.field("NAZEV").trimmed(), "Gama");
}

}  // namespace
