/*
 * Tests the transfer wizard TPRUV_EXPIMP_1, opened through the main window's menu handlers after
 * RegisterTransferWizard. The logged-in user's Supervisor flag is switched between steps. This
 * checks that opening the wizard and exporting need no rights, while each import action checks
 * them again. The wizard is found as a child of the main window, and deleting the first one lets
 * the second handler make a new wizard.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "shell/datatransfer/ui/TPRUV_EXPIMP_1.h"
#include "support/SupervisorWindow.h"

// The export side is open to every user; the import side asks for the supervisor in its own
// actions. Only the page buttons move between the pages.
TEST(TPRUV_EXPIMP_1Test, EveryUserOpensTheWizardAndOnlyTheSupervisorImports) {
    SupervisorWindow w;
    RegisterTransferWizard(*w.window);
    ASSERT_TRUE(w.login());

    w.window->user()->Supervisor = false;
    w.dialogs.clear();
    // The handler opens the wizard for a non-supervisor, and no dialog is recorded.
    w.window->dispatcher().handler(QStringLiteral("mnu_exportMClick"))();
    auto* user = w.window->findChild<TPRUV_EXPIMP_1*>();
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(w.dialogs.texts().isEmpty()) << w.dialogs.texts().join(u'\n').toStdString();
    const struct {
        const char* page;
        const char* caption;
    } pages[] = {{"TabSheet1", "Typ"},
                 {"exp_1", "Časové období"},
                 {"IMP_1", "Importní ZIP soubor"},
                 {"IMP_2", "Základní parametry ze souboru"},
                 {"IMP_3", "Nastavení importů dat"},
                 {"IMP_4", "Sumarizace"}};
    for (const auto& p : pages)
        EXPECT_EQ(user->pageCaption(QString::fromLatin1(p.page)), QString::fromUtf8(p.caption))
            << p.page;
    // On the first page, Button2 picks import: a non-supervisor gets the message about missing
    // rights and stays on TabSheet1.
    user->Button2Click();
    EXPECT_EQ(w.dialogs.texts(), QStringList{QStringLiteral("Pro tuto funkci nemáte příslušná oprávnění")});
    EXPECT_EQ(user->currentPage(), QStringLiteral("TabSheet1"));
    // Button1 picks export and moves to the period page exp_1.
    user->Button1Click();
    EXPECT_EQ(user->currentPage(), QStringLiteral("exp_1"));
    EXPECT_EQ(user->windowTitle(), QStringLiteral("Průvodce EXPORTEM dat"));
    // The export side hides the import page IMP_1 but keeps IMP_4.
    EXPECT_FALSE(user->pageShown(QStringLiteral("IMP_1")));
    EXPECT_TRUE(user->pageShown(QStringLiteral("IMP_4")));
    // A page picked on the tab bar is refused.
    user->pages()->tabBar()->setCurrentIndex(0);
    EXPECT_EQ(user->currentPage(), QStringLiteral("exp_1"));
    user->close();
    delete user;  // closed: the next opening is a new wizard

    w.window->user()->Supervisor = true;
    w.window->dispatcher().handler(QStringLiteral("mnu_exportSClick"))();
    auto* wizard = w.window->findChild<TPRUV_EXPIMP_1*>();
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->currentPage(), QStringLiteral("TabSheet1"));
    wizard->Button1Click();
    EXPECT_EQ(wizard->currentPage(), QStringLiteral("exp_1"));
    // The period is shown with four-digit years, whatever the locale.
    for (const char* name : {"DateEdit1", "DateEdit2"}) {
        const auto* date = wizard->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(date, nullptr) << name;
        // Both dates start at today's date, written as d.M.yyyy.
        EXPECT_EQ(date->text(), QDate::currentDate().toString(QStringLiteral("d.M.yyyy")));
    }
    // A supervisor's Button2 moves to IMP_1 and shows the import side, hiding exp_1.
    wizard->Button2Click();
    EXPECT_EQ(wizard->currentPage(), QStringLiteral("IMP_1"));
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Průvodce IMPORTEM dat"));
    EXPECT_FALSE(wizard->pageShown(QStringLiteral("exp_1")));
    EXPECT_TRUE(wizard->pageShown(QStringLiteral("IMP_3")));
    // The import settings start with tableBox(1) checked, tableBox(3) disabled and mode group 12
    // on id 2.
    EXPECT_TRUE(wizard->tableBox(1)->isChecked());
    EXPECT_FALSE(wizard->tableBox(3)->isEnabled());
    EXPECT_EQ(wizard->modeGroup(12)->checkedId(), 2);

    wizard->archiveEdit()->setText(QStringLiteral("/nikde/prenos.zip"));
    w.dialogs.clear();
    // Button4 leaves IMP_1 only for an archive that exists; for a missing path it shows the
    // message and stays.
    wizard->Button4Click();
    EXPECT_EQ(w.dialogs.texts(), QStringList{QStringLiteral("Soubor /nikde/prenos.zip neexistuje !!")});
    EXPECT_EQ(wizard->currentPage(), QStringLiteral("IMP_1"));

    // The import side asks again in its own action.
    w.window->user()->Supervisor = false;
    w.dialogs.clear();
    // Rights are checked again in this action, so losing supervisor after opening the import side
    // is still refused.
    wizard->Button6Click();
    EXPECT_EQ(w.dialogs.texts(), QStringList{QStringLiteral("Pro tuto funkci nemáte příslušná oprávnění")});
    EXPECT_EQ(wizard->currentPage(), QStringLiteral("IMP_1"));
    wizard->close();
}
