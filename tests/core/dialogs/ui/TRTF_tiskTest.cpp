#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/dialogs/ui/TRTF_tisk.h"

namespace {

TEST(TRTF_tiskTest, ShowsLinesInTheChosenSizeAndOrientation) {
    TRTF_tisk window;
    EXPECT_TRUE(window.naSirku->isChecked());
    window.setLines({"řádek 1", "řádek 2"});
    window.appendLines({"konec"});
    EXPECT_EQ(window.RichEdit1->toPlainText(), u"řádek 1\nřádek 2\nkonec"_qs);

    window.setOrientation(PrintOrientation::Portrait);
    window.show();
    EXPECT_TRUE(window.naVysku->isChecked());
    EXPECT_EQ(window.RichEdit1->font().pointSize(), 8);
    window.ComboBox1->setCurrentText("12");
    EXPECT_EQ(window.RichEdit1->font().pointSize(), 12);

    QTest::mouseClick(window.Button2, Qt::LeftButton);
    EXPECT_EQ(window.RichEdit1->toPlainText(), "");
    QTest::keyClick(window.RichEdit1, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());

    // An Esc that reaches the window as a plain key (no active window to take the shortcut)
    // closes it as well.
    window.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&window, &esc);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
