#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "core/dbhelpers/TSyI.h"
#include "core/files/IniFile.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "shell/settings/ui/AdministrationMenu.h"
#include "shell/settings/ui/TDkonfigurace.h"
#include "support/SupervisorWindow.h"

namespace {

class AdminWindow : public SupervisorWindow {
public:
    AdminWindow() { AdministrationMenu::Register(*window); }
    ~AdminWindow() { ResetModuleSettings(); }
};

template <typename W>
W* child(QWidget* parent, const char* name) {
    return parent->findChild<W*>(QString::fromLatin1(name));
}

}  // namespace

TEST(AdministrationMenuTest, TheConfigurationStoresOnEscAndKeepsAWrongFieldOpen) {
    AdminWindow w;
    ASSERT_TRUE(w.login());
    w.trigger("mnu_konfig");
    auto* dialog = w.window->findChild<TDkonfigurace*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->pages()->count(), 6);

    dialog->pages()->setCurrentIndex(5);
    EXPECT_EQ(child<QLineEdit>(dialog, "System_SYSTEM_database")->text(), w.dm.Database_system.path());
    EXPECT_EQ(child<QLineEdit>(dialog, "System_FIRMA_database")->text(), w.dm.Database_firma.path());
    dialog->Prevkarta();
    EXPECT_EQ(dialog->pages()->currentIndex(), 4);
    dialog->nextkarta();
    dialog->nextkarta();
    EXPECT_EQ(dialog->pages()->currentIndex(), 5);  // no wrapping

    child<QComboBox>(dialog, "CB_velikost_pisma")->setCurrentText(QStringLiteral("12"));
    child<QComboBox>(dialog, "dph_vfa")->setCurrentText(QStringLiteral("21"));
    child<QLineEdit>(dialog, "Obdobi1")->setText(QStringLiteral("2026 01"));
    child<QLineEdit>(dialog, "odb_splatnost")->setText(QStringLiteral("abc"));
    w.dialogs.clear();
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(w.dialogs.texts(), QStringList{QStringLiteral("'abc' není platné celé číslo")});
    EXPECT_EQ(dialog->pages()->currentIndex(), 2);  // on the wrong field's tab
    EXPECT_EQ(Velikost_pisma, 10);

    child<QLineEdit>(dialog, "odb_splatnost")->setText(QStringLiteral("30"));
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Velikost_pisma, 12);
    EXPECT_EQ(Odbyt_params.Obvykla_splatnost, 30);
    EXPECT_EQ(Odbyt_params.Sazba_DPH_VFA, QStringLiteral("21"));
    EXPECT_EQ(w.window->syI()->GetValue(QStringLiteral("obdobi.rm1")), QStringLiteral("2026 01"));
    const IniFile ini(IniFilePath());
    EXPECT_EQ(ini.readString(QStringLiteral("Obecne"), QStringLiteral("Velikost_Písma"), {}),
              QStringLiteral("12"));
}
