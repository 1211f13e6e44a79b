/*
 * Tests the go-to dialog TDJdi. Nastav binds it to a list, a key column and a KeyKind; typing in
 * its edit field is filtered by that kind, OK moves the list to the first row whose key begins
 * with the text, and Cancel leaves the list where it was.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/dialogs/MemTableRows.h"
#include "core/dialogs/ui/TDJdi.h"

namespace {

TEST(TDJdiTest, FiltersTypingAndMovesTheListOnOk) {
    db::MemTable table({"CENA"});
    // Prices are stored as text with a decimal comma, in rows 0–2.
    for (const char* price : {"10,5", "12,5", "12,75"}) table.setValue(table.appendRow(), 0, price);
    MemTableRows rows(table);

    TDJdi dialog;
    dialog.Nastav(rows, "CENA", KeyKind::DecimalNumber);
    EXPECT_EQ(dialog.Lab_klic->text(), "CENA");
    // Queued so the keys are typed once exec() has shown the dialog.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(dialog.chb_start->isChecked());
        // Letters and the minus sign are dropped, leaving "12,5"; a backspace and then "7" give
        // "12,7".
        QTest::keyClicks(dialog.Edit_jdina, "12a-,5");
        EXPECT_EQ(dialog.Edit_jdina->text(), "12,5");
        QTest::keyClick(dialog.Edit_jdina, Qt::Key_Backspace);
        QTest::keyClicks(dialog.Edit_jdina, "7");
        // OK finds "12,75" in row 2 and unchecks searching from the start.
        dialog.Butt_OK->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(rows.currentRow(), 2);
    EXPECT_FALSE(dialog.chb_start->isChecked());

    dialog.Nastav(rows, "CENA", KeyKind::WholeNumber);
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(dialog.Edit_jdina->text(), "");  // emptied on show
        // Whole numbers drop the comma, leaving "10".
        QTest::keyClicks(dialog.Edit_jdina, "1,0");
        EXPECT_EQ(dialog.Edit_jdina->text(), "10");
        // Cancel rejects the dialog, and the list stays at row 2.
        dialog.Butt_zrusit->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(rows.currentRow(), 2);
}

}  // namespace
