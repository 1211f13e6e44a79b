#include <gtest/gtest.h>

#include "vat/VatMenu.h"
#include "vat/ui/VatWindows.h"
#include "support/ModuleWindowsTest.h"

namespace {

class NoWindows : public VatMenu::Ui {
public:
    TwoBarProgress* progress() override { return nullptr; }
    void showLines(const QStringList& lines) override { shown << lines; }
    QString choosePeriod(const QStringList&) override { return {}; }
    QString inputText(const QString&, const QString&, const QString& d) override { return d; }
    QStringList shown;
};

class VatModuleTest : public ModuleWindowsTest {};

TEST_F(VatModuleTest, TheVatReportOpensFromTheMenuReadOnlyUntilItsWindowComes) {
    RegisterVatWindows(*opener_);
    NoWindows ui;
    VatMenu menu([this] { return menuEnv(); }, ui, dialogs_);
    menu.registerHandlers(dispatcher_);

    EXPECT_EQ(run("mnu_dph1"), MenuDispatcher::Outcome::Ran);
    TDataPohled0* w = opener_->window(QStringLiteral("DPH"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(editable(*w));
}

}  // namespace
