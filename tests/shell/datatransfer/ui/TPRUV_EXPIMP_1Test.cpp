#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "shell/datatransfer/ui/TPRUV_EXPIMP_1.h"
#include "support/SupervisorWindow.h"

TEST(TPRUV_EXPIMP_1Test, TheHiddenItemsOpenTheWizardForTheSupervisorOnly) {
    SupervisorWindow w;
    RegisterTransferWizard(*w.window);
    ASSERT_TRUE(w.login());

    w.window->user()->Supervisor = false;
    w.dialogs.clear();
    w.window->dispatcher().handler(QStringLiteral("mnu_exportMClick"))();
    EXPECT_EQ(w.window->findChild<TPRUV_EXPIMP_1*>(), nullptr);
    EXPECT_EQ(w.dialogs.texts().size(), 1);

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
        EXPECT_EQ(date->text(), QDate::currentDate().toString(QStringLiteral("d.M.yyyy")));
    }
    wizard->Button2Click();
    EXPECT_EQ(wizard->currentPage(), QStringLiteral("IMP_1"));
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Průvodce IMPORTEM dat"));
    EXPECT_TRUE(wizard->tableBox(1)->isChecked());
    EXPECT_FALSE(wizard->tableBox(3)->isEnabled());
    EXPECT_EQ(wizard->modeGroup(12)->checkedId(), 2);

    wizard->archiveEdit()->setText(QStringLiteral("/nikde/prenos.zip"));
    w.dialogs.clear();
    wizard->Button4Click();
    EXPECT_EQ(w.dialogs.texts(), QStringList{QStringLiteral("Soubor /nikde/prenos.zip neexistuje !!")});
    EXPECT_EQ(wizard->currentPage(), QStringLiteral("IMP_1"));

    // The import side asks again in its own action.
    w.window->user()->Supervisor = false;
    w.dialogs.clear();
    wizard->Button6Click();
    EXPECT_EQ(w.dialogs.texts(), QStringList{QStringLiteral("Pro tuto funkci nemáte příslušná oprávnění")});
    EXPECT_EQ(wizard->currentPage(), QStringLiteral("IMP_1"));
    wizard->close();
}
