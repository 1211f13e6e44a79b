#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/dialogs/ui/TRTF_tisk.h"
#include "support/RecordingDialogService.h"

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

// "Tisk" that cannot start says why and leaves the window's printer ready: a PDF print right
// after it (set as "Nastavení Tisku" sets it) writes its file. Tried on the printer itself
// when the machine has none, and on a PDF file that cannot be written.
TEST(TRTF_tiskTest, APrintThatCannotStartSaysWhyAndTheNextPrintWorks) {
    RecordingDialogService dialogs;
    QTemporaryDir dir;
    TRTF_tisk window;
    window.setLines({"Obratová předvaha", "SOUČET  1 210,00"});
    const struct {
        const char* name;
        bool toPrinter;
        QString file;
        QString said;
    } cases[] = {
        {"no printer", true, {}, u"Není nainstalována žádná tiskárna."_qs},
        {"unwritable file", false, dir.filePath("chybi/sestava.pdf"),
         u"Tisk se nepodařilo spustit: soubor "_qs + dir.filePath("chybi/sestava.pdf") + u" nelze zapsat."_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.toPrinter && !QPrinterInfo::availablePrinters().isEmpty()) continue;
        dialogs.clear();
        if (c.toPrinter) {
            window.printer().setOutputFormat(QPrinter::NativeFormat);
        } else {
            window.printer().setOutputFileName(c.file);
        }
        QTest::mouseClick(window.bt_tiskni, Qt::LeftButton);
        EXPECT_EQ(dialogs.texts(), QStringList{c.said});

        const QString pdf = dir.filePath(QString::fromLatin1(c.name) + u".pdf"_qs);
        window.printer().setOutputFileName(pdf);
        EXPECT_EQ(window.printer().outputFileName(), pdf);
        dialogs.clear();
        QTest::mouseClick(window.bt_tiskni, Qt::LeftButton);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        QFile written(pdf);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.read(4) == "%PDF");
    }
}

}  // namespace
