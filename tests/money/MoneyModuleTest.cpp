/*
 * Checks that the cash-book menu command runs and opens the POKL window visible and editable, and
 * that POKLADNY also opens editable. NoWindows gives the menu no progress window and collects any
 * lines it shows.
 */
#include <gtest/gtest.h>

#include "money/MoneyMenu.h"
#include "money/ui/MoneyWindows.h"
#include "support/ModuleWindowsTest.h"

namespace {

class NoWindows : public MoneyMenu::Ui {
public:
    TwoBarProgress* progress() override { return nullptr; }
    void showLines(const QStringList& lines) override { shown << lines; }
    QStringList shown;
};

class MoneyModuleTest : public ModuleWindowsTest {};

TEST_F(MoneyModuleTest, TheCashBookAndTheDesksOpenFromTheMenuForEditing) {
    RegisterMoneyWindows(*opener_);
    NoWindows ui;
    MoneyMenu menu([this] { return menuEnv(); }, ui, dialogs_);
    menu.registerHandlers(dispatcher_);

    EXPECT_EQ(run("mnu_u2_pokladna"), MenuDispatcher::Outcome::Ran);
    TDataPohled0* w = opener_->window(QStringLiteral("POKL"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(editable(*w));
    EXPECT_TRUE(editable(*opener_->open(QStringLiteral("POKLADNY"))));
}

}  // namespace
