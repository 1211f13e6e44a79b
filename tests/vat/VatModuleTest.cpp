#include <gtest/gtest.h>

#include "vat/VatMenu.h"
#include "vat/ui/Tdp_vykaz_dph2.h"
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

TEST_F(VatModuleTest, TheVatReportOpensFromTheMenuWithOnlyItsNewReportAction) {
    RegisterVatWindows(*opener_);
    NoWindows ui;
    VatMenu menu([this] { return menuEnv(); }, ui, dialogs_);
    menu.registerHandlers(dispatcher_);

    EXPECT_EQ(run("mnu_dph1"), MenuDispatcher::Outcome::Ran);
    TDataPohled0* w = opener_->window(QStringLiteral("DPH"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_NE(qobject_cast<Tdp_vykaz_dph2*>(w), nullptr);
    EXPECT_TRUE(w->button(QStringLiteral("bt_dalsi"))->isEnabled());
    for (const char* b : {"bt_oprava", "BT_kopie", "bt_zrusit"})
        EXPECT_FALSE(w->button(QString::fromLatin1(b))->isEnabled()) << b;
}

}  // namespace
