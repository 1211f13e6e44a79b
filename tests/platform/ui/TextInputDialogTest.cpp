#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/ui/TextInputDialog.h"
#include "support/RecordingDialogService.h"

namespace {

// The captions of the buttons of the dialog that is open, which is then cancelled.
QStringList cancelOpenDialog() {
    QStringList captions;
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return captions;
    for (const QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->isVisible()) captions << b->text();
    qobject_cast<QDialog*>(dialog)->reject();
    return captions;
}

TEST(TextInputDialogTest, PromptsShowTheProgramsCzechButtons) {
    QStringList captions;
    QTimer::singleShot(0, [&] { captions = cancelOpenDialog(); });
    EXPECT_EQ(AskTextInput(nullptr, "Kopie dokladu", "Nové ID", "00002"), std::nullopt);
    captions.sort();
    EXPECT_EQ(captions, QStringList({"OK", "Zruš"}));

    QTimer::singleShot(0, [&] { captions = cancelOpenDialog(); });
    EXPECT_TRUE(AskOpenFileName(nullptr, "import", {}, "Sešit Excel (*.xls)").isEmpty());
    EXPECT_TRUE(captions.contains("Zruš"));
    EXPECT_FALSE(captions.contains("Cancel"));

    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                         QDialogButtonBox::No);
    UseCzechButtonCaptions(&box);
    QStringList boxCaptions;
    for (const QAbstractButton* b : box.buttons()) boxCaptions << b->text();
    boxCaptions.sort();
    EXPECT_EQ(boxCaptions, QStringList({"&Ano", "&Ne", "OK", "Zruš"}));
}

// The save dialog offers the proposed name and asks before it replaces a file.
TEST(TextInputDialogTest, ASaveNameIsOfferedAndAnExistingFileReplacedOnlyWhenConfirmed) {
    QTemporaryDir dir;
    const QString proposal = dir.filePath(QStringLiteral("archiv1.csv"));
    // Answers each save dialog that shows with the next name, noting what it offered.
    QStringList names, offered;
    int rejected = 0;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Only a dialog on the screen: an accepted one waits hidden for its loop to end.
        if (!dialog || !dialog->isVisible()) return;
        if (names.isEmpty()) {  // no name left: cancel
            ++rejected;
            static_cast<QDialog*>(dialog)->reject();
            return;
        }
        offered << dialog->selectedFiles().value(0);
        dialog->selectFile(QFileInfo(names.takeFirst()).fileName());
        static_cast<QDialog*>(dialog)->accept();
    });
    answer.start();
    const auto ask = [&] {
        return AskSaveFileName(nullptr, QStringLiteral("Uložit"), proposal,
                               QStringLiteral("*.csv"));
    };
    RecordingDialogService dialogs;
    names = {proposal};
    EXPECT_EQ(ask(), proposal);
    EXPECT_EQ(offered, QStringList{proposal});
    EXPECT_TRUE(dialogs.shown().isEmpty());  // nothing to replace

    QFile file(proposal);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // "Ne" to replacing: the dialog comes again (and is cancelled here).
    dialogs.answer(DialogButton::No);
    names = {proposal};
    rejected = 0;
    EXPECT_TRUE(ask().isEmpty());
    EXPECT_EQ(rejected, 1);
    EXPECT_EQ(dialogs.texts().value(0),
              QStringLiteral("Soubor %1 již existuje. Přepsat?").arg(proposal));
    dialogs.answer(DialogButton::Yes);
    names = {proposal};
    EXPECT_EQ(ask(), proposal);

}

}  // namespace
