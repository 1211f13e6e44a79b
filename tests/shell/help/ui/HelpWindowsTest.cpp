#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include "shell/help/ui/HelpWindows.h"
#include "shell/help/ui/TDAbout.h"
#include "shell/help/ui/TDNavodOtaznicek.h"
#include "shell/help/ui/TDVyberManualuPDF.h"
#include "shell/help/ui/TFNovaVerze.h"
#include "support/FakePath.h"
#include "support/SupervisorWindow.h"

TEST(HelpWindowsTest, TheHelpMenuOpensItsWindowsAndTheVersionCheckSaysWhenOffline) {
    SupervisorWindow w;
    HelpWindows::Register(*w.window);
    ASSERT_TRUE(w.login());
    QFile ini(w.dbs.folder() + QStringLiteral("/VORKA.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Internet]\nVerzeURL=https://127.0.0.1:1/v-orka/download/verze_VORKA_2011.now\n"
              "WWW=https://www.example.cz\n");
    ini.close();

    w.trigger("mnu_oprogramu");
    auto* about = w.window->findChild<TDAbout*>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->versionLabel()->text(), QStringLiteral("2026.01a  (12.12.2025) "));
    EXPECT_TRUE(about->licenceButton()->isHidden());
    about->close();

    QDir().mkpath(w.dbs.folder() + QStringLiteral("/Manuály PDF"));
    QFile pdf(w.dbs.folder() + QStringLiteral("/Manuály PDF/Základ.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    FakePath path;
    path.add(QStringLiteral("xdg-open"));
    w.trigger("menu_manualyPDF");
    auto* manuals = w.window->findChild<TDVyberManualuPDF*>();
    ASSERT_NE(manuals, nullptr);
    ASSERT_EQ(manuals->list()->count(), 1);
    manuals->openItem(0);
    EXPECT_EQ(path.output(QStringLiteral("xdg-open")),
              QDir(w.dbs.folder()).absoluteFilePath(QStringLiteral("Manuály PDF/Základ.pdf")) + u'\n');
    manuals->close();

    w.trigger("mnu_rychlanapoveda");
    EXPECT_NE(w.window->findChild<TDNavodOtaznicek*>(), nullptr);

    w.trigger("mnu_novaverze");
    auto* check = w.window->findChild<TFNovaVerze*>();
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(check->waitForCheck(30000));
    EXPECT_EQ(check->resultEdit()->text(), QStringLiteral("Je potřeba být připojený k internetu"));
    EXPECT_TRUE(check->resultEdit()->styleSheet().contains(QStringLiteral("red")));
    EXPECT_FALSE(check->centreButton()->isEnabled());
    EXPECT_FALSE(check->upgradeButton()->isEnabled());
}
