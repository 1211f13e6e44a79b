#include <gtest/gtest.h>

#include "books_double/DoubleEntryMenu.h"
#include "books_double/ui/DoubleEntryWindows.h"
#include "support/ModuleWindowsTest.h"

namespace {

class NoWindows : public DoubleEntryMenu::Ui {
public:
    TwoBarProgress* progress() override { return nullptr; }
    void showLines(const QStringList& lines) override { shown << lines; }
    QStringList shown;
};

class DoubleEntryModuleTest : public ModuleWindowsTest {};

TEST_F(DoubleEntryModuleTest, TheChartOfAccountsOpensFromTheMenuReadOnlyUntilItsWindowComes) {
    RegisterDoubleEntryWindows(*opener_);
    NoWindows ui;
    DoubleEntryMenu menu([this] { return menuEnv(); }, ui, dialogs_);
    menu.registerHandlers(dispatcher_);

    EXPECT_EQ(run("mnu_u2_osnova"), MenuDispatcher::Outcome::Ran);
    TDataPohled0* w = opener_->window(QStringLiteral("OSNOVA"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(editable(*w));
    for (const QString& other : {QStringLiteral("VZTAH"), QStringLiteral("DENIK"), QStringLiteral("Dokl_zauc"), QStringLiteral("INT")})
        EXPECT_FALSE(editable(*opener_->open(other))) << other.toStdString();
}

}  // namespace
