#include <gtest/gtest.h>

#include "vehicle/VehicleMenu.h"
#include "vehicle/ui/VehicleAndJobWindows.h"
#include "support/ModuleWindowsTest.h"

namespace {

class NoWindows : public VehicleMenu::Ui {
public:
    TwoBarProgress* progress() override { return nullptr; }
    void showLines(const QStringList& lines) override { shown << lines; }
    QStringList shown;
};

class VehicleModuleTest : public ModuleWindowsTest {};

TEST_F(VehicleModuleTest, TheTripsOpenFromTheMenuInTheirOwnWindow) {
    RegisterVehicleAndJobWindows(*opener_);
    NoWindows ui;
    VehicleMenu menu([this] { return menuEnv(); }, ui, dialogs_);
    menu.registerHandlers(dispatcher_);

    EXPECT_EQ(run("mnu_jizdy"), MenuDispatcher::Outcome::Ran);
    TDataPohled0* w = opener_->window(QStringLiteral("JIZDY"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(editable(*w));
    // Jobs, hourly rates and work reports build their own view: no window until the module
    // registers one, and no error either.
    EXPECT_EQ(run("mnu_pracZak"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(opener_->window(QStringLiteral("ZAKP")), nullptr);
}

}  // namespace
