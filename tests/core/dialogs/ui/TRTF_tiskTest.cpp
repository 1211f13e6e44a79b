#include <QApplication>
#include <QComboBox>
#include <QDialog>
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

// A protocol presented while a modal window is open (the posting window shows its protocol)
// takes the mouse, so its close button works; without a modal window it blocks nothing.
TEST(TRTF_tiskTest, PresentedOverAModalWindowTakesTheMouse) {
    auto clickOn = [](QWidget* w) {
        QWidget* top = w->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                          w->mapTo(top, w->rect().center()));
    };
    {
        QDialog modal;
        modal.setWindowModality(Qt::ApplicationModal);
        modal.show();
        TRTF_tisk::present({"protokol"});
        TRTF_tisk& preview = TRTF_tisk::global();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        clickOn(preview.findChild<QPushButton*>("bt_zavrit"));
        EXPECT_FALSE(preview.isVisible());
    }
    QPushButton other("jiné okno");
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    TRTF_tisk::present({"protokol"});
    int clicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&clicks] { ++clicks; });
    clickOn(&other);
    EXPECT_EQ(clicks, 1);
    TRTF_tisk::global().close();
}

}  // namespace
