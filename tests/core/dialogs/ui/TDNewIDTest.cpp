/*
 * Tests the new-ID dialog with a zero-delay timer, which fires inside exec()'s modal loop, so the
 * typing and the OK click happen while the dialog is shown.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/dialogs/ui/TDNewID.h"

namespace {

TEST(TDNewIDTest, TypesCapitalsAndRefusesAnEmptyId) {
    TDNewID dialog;
    QTimer::singleShot(0, [&] {
        QTest::keyClicks(dialog.NewID, "abc-1");
        EXPECT_EQ(dialog.NewID->text(), "ABC-1");
        dialog.OK->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.NewID->text(), "ABC-1");

    // Clicking OK while the field is empty makes exec() end with Rejected.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(dialog.NewID->text(), "");  // emptied on show
        dialog.OK->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

}  // namespace
