#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/ui/TextInputDialog.h"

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

}  // namespace
