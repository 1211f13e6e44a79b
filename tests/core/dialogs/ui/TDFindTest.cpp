/*
 * Tests the find dialog TDFind as it drives a search on a MemTableRows list. Each test binds the
 * list with Nastav, queues its clicks to run once the modal loop has started, and then checks the
 * dialog's result, the list's current row and the recorded messages. Two views over one table show
 * that the column choice is kept for the same list and rebuilt for a different one.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/dialogs/MemTableRows.h"
#include "core/dialogs/ui/TDFind.h"
#include "support/RecordingDialogService.h"

namespace {

class TDFindTest : public ::testing::Test {
protected:
    TDFindTest() : table({"NAZEV", "MESTO"}), rows(table), other(table) {
        for (const char16_t* city : {u"Praha", u"Brno", u"České Budějovice"}) {
            const int row = table.appendRow();
            table.setValue(row, "NAZEV", QStringLiteral("Firma %1").arg(row));
            table.setValue(row, "MESTO", QString::fromUtf16(city));
        }
    }
    // singleShot(0) queues the step to run inside exec()'s event loop, after the dialog is shown;
    // exec returns the dialog's result.
    int runWith(std::function<void()> step) {
        QTimer::singleShot(0, step);
        return dialog.exec();
    }
    db::MemTable table;
    MemTableRows rows;
    MemTableRows other;
    RecordingDialogService dialogs;
    // Declared after dialogs, because it is built with a reference to it.
    TDFind dialog{dialogs};
};

TEST_F(TDFindTest, FindsWithTheChosenOptionsAndKeepsItsColumnsPerList) {
    dialog.Nastav(rows);
    EXPECT_EQ(runWith([&] {
                  // Three entries, all columns plus NAZEV and MESTO, and searching from the first
                  // record is checked at the start.
                  EXPECT_EQ(dialog.ComboBox1->count(), 3);
                  EXPECT_TRUE(dialog.start->isChecked());
                  EXPECT_EQ(dialog.start->text(), u"Začít od prvního záznamu"_qs);
                  dialog.ComboBox1->setCurrentText("MESTO");
                  dialog.chb_nocz->setChecked(true);
                  dialog.Edit_text->setText("ceske");
                  // With diacritics ignored, "ceske" finds "České Budějovice" in row 2, and the
                  // dialog accepts.
                  dialog.Butt_hledej->click();
              }),
              QDialog::Accepted);
    EXPECT_EQ(rows.currentRow(), 2);
    // After a search, the option to start from the first record is turned off.
    EXPECT_FALSE(dialog.start->isChecked());

    // Same list: columns and choice kept; another list: rebuilt.
    runWith([&] {
        EXPECT_EQ(dialog.ComboBox1->currentText(), "MESTO");
        dialog.Button2->click();
    });
    dialog.Nastav(other);
    runWith([&] {
        EXPECT_EQ(dialog.ComboBox1->currentIndex(), 0);
        dialog.Button2->click();
    });
}

TEST_F(TDFindTest, DialogRules) {
    dialog.Nastav(rows);
    dialog.whole->setChecked(true);
    dialog.whole_field->setChecked(true);
    // Whole word and whole field exclude each other: checking the second unchecks the first.
    EXPECT_FALSE(dialog.whole->isChecked());
    // Searching up changes the start option's label to the last record.
    dialog.Nahoru->click();
    EXPECT_EQ(dialog.start->text(), u"Začít od posledního záznamu"_qs);
    EXPECT_EQ(runWith([&] { dialog.Butt_hledej->click(); }), QDialog::Rejected);  // empty text

    rows.setCurrentRow(1);
    EXPECT_EQ(runWith([&] {
                  dialog.Edit_text->setText("Zlín");
                  dialog.Butt_hledej->click();
              }),
              QDialog::Accepted);
    // A miss leaves the list at row 1, empties the edit field and shows the not-found message, yet
    // the dialog still accepts.
    EXPECT_EQ(rows.currentRow(), 1);
    EXPECT_EQ(dialog.Edit_text->text(), "");
    EXPECT_EQ(dialogs.texts(), QStringList{u"Hledaný text nebyl nalezen."_qs});
}

}  // namespace
