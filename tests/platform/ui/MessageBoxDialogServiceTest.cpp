#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/ui/MessageBoxDialogService.h"

namespace {

struct Seen {
    QString text, details;
    QStringList buttons;
    QSize size;
};

// Shows the message and looks at the box the program would show, then presses OK.
Seen show(const QString& text) {
    Seen seen;
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen.text = box->text();
        seen.details = box->detailedText();
        for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
        seen.size = box->frameGeometry().size().expandedTo(box->sizeHint());
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::AcceptRole) b->click();
    });
    MessageBoxDialogService service;
    service.message(DialogType::Error, text, DialogButton::Ok);
    return seen;
}

TEST(MessageBoxDialogServiceTest, ABoxShowsTheCauseAndFitsTheScreenWithTheRestBehindDetails) {
    QStringList statement{"update DOKLADY set"};
    for (int i = 0; i < 80; ++i) statement << QStringLiteral("  COLUMN_%1 = ?,").arg(i);
    statement << "where STRED = ? and DOKLAD_TYP = ? and CISLO_DOKLADU = ?";
    const QString cause = "conversion error from string \"31.2.2026\"";
    const Seen error = show("Záznam nebyl uložen:\n" +
                            DialogService::withDetails(cause, statement.join('\n')));
    EXPECT_EQ(error.text, "Záznam nebyl uložen:\n" + cause);
    EXPECT_TRUE(error.details.contains("COLUMN_79"));
    EXPECT_TRUE(error.buttons.contains("Podrobnosti"));
    EXPECT_TRUE(error.buttons.contains("OK"));
    EXPECT_LE(error.size.height(), 700);
    EXPECT_LE(error.size.width(), 1366);

    // A text too long for any screen: its beginning, the whole behind "Podrobnosti".
    QStringList many;
    for (int i = 0; i < 300; ++i) many << QStringLiteral("Položka %1 nebyla nalezena.").arg(i);
    const Seen list = show(many.join('\n'));
    EXPECT_TRUE(list.text.startsWith("Položka 0 "));
    EXPECT_FALSE(list.text.contains("Položka 299"));
    EXPECT_TRUE(list.details.contains("Položka 299"));
    EXPECT_LE(list.size.height(), 700);

    // A short message stays as it is, without details.
    const Seen plain = show("Doklad byl uložen.");
    EXPECT_EQ(plain.text, "Doklad byl uložen.");
    EXPECT_TRUE(plain.details.isEmpty());
    EXPECT_FALSE(plain.buttons.contains("Podrobnosti"));

    // Lines parted by a carriage return are lines too: a few of them are shown whole, so the
    // archive password of a support backup stays in sight.
    const QString note =
        "Záloha provedena do souboru ZIP s názvem: \r/home/uzivatel/V-ORKA/Zálohy pro "
        "support/2026-12-13 SUPPORT zaloha firma DEMO-2026.zip\rPočet souborů zahrnutých v "
        "této záloze je 19.\rHeslo archivu: JwSjWmoMWRp4FfFan6Qr";
    const Seen backup = show(note);
    EXPECT_TRUE(backup.text.contains("Heslo archivu: JwSjWmoMWRp4FfFan6Qr"))
        << backup.text.toStdString();
    EXPECT_TRUE(backup.details.isEmpty());
}

}  // namespace
