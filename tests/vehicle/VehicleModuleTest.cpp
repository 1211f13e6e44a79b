/*
 * Drives the vehicle module's menu items through the shared windows fixture and checks the windows
 * they open: trips, routes, cars and accounting jobs. Each test registers the vehicle and job
 * windows with the fixture's opener, runs a menu command by name and finds the opened window by
 * its key. Record windows are filled from zero-delay timers queued before the click that opens
 * them, so the lambda runs from the event loop while that click is under way. A second fixture
 * removes the trips' trigger and sequence before the base setup, to check that a failing new trip
 * leaves the data and the window as they were.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QTimer>

#include "vehicle/VehicleMenu.h"
#include "vehicle/ui/TZaz_auta.h"
#include "vehicle/ui/Tdp_auta2.h"
#include "vehicle/ui/Tdp_obv_trasy2.h"
#include "vehicle/ui/Tdp_zakazky2.h"
#include "vehicle/ui/Tzaz_zakazky.h"
#include "vehicle/ui/VehicleAndJobWindows.h"
#include "support/GuardedRun.h"
#include "support/ModuleWindowsTest.h"
#include "support/TableDump.h"

namespace {

// Menu UI without windows: no progress bar, bulk trips and calendar do nothing, and lines meant
// for display are collected in shown.
class NoWindows : public VehicleMenu::Ui {
public:
    TwoBarProgress* progress() override { return nullptr; }
    void showLines(const QStringList& lines) override { shown << lines; }
    void bulkTrips(db::Database&, int) override {}
    void calendar(int) override {}
    QStringList shown;
};

class VehicleModuleTest : public ModuleWindowsTest {};

TEST_F(VehicleModuleTest, TheTripsOpenFromTheMenuInTheirOwnWindow) {
    RegisterVehicleAndJobWindows(*opener_);
    NoWindows ui;
    VehicleMenu menu([this] { return menuEnv(); }, ui, dialogs_);
    // Handlers are registered before run() so that mnu_jizdy reaches this menu; Ran is the outcome
    // expected when a handler took the command.
    menu.registerHandlers(dispatcher_);

    EXPECT_EQ(run("mnu_jizdy"), MenuDispatcher::Outcome::Ran);
    TDataPohled0* w = opener_->window(QStringLiteral("JIZDY"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(editable(*w));
}

TEST_F(VehicleModuleTest, CarsAndRoutesAreEditedInTheirRecordWindows) {
    // Removes the test plate first so each run starts without that car.
    TestDatabases::exec(firm(), {QStringLiteral("DELETE FROM AUTA WHERE SPZ = '9Z99999'")});
    RegisterVehicleAndJobWindows(*opener_);
    // No VehicleMenu is built in this test; the routes and cars items run without its handlers.
    EXPECT_EQ(run("mnu_trasy"), MenuDispatcher::Outcome::Ran);
    auto* routes = qobject_cast<Tdp_obv_trasy2*>(opener_->window(QStringLiteral("TRASY")));
    ASSERT_NE(routes, nullptr);
    EXPECT_TRUE(editable(*routes));
    EXPECT_EQ(run("mnu_auta"), MenuDispatcher::Outcome::Ran);
    auto* cars = qobject_cast<Tdp_auta2*>(opener_->window(QStringLiteral("AUTA")));
    ASSERT_NE(cars, nullptr);
    // Queued on the record window before bt_dalsiClick, which opens it, so the values are set and
    // confirmed inside that window.
    QTimer::singleShot(0, cars->record(), [&] {
        cars->record()->setValue(QStringLiteral("SPZ"), QStringLiteral("9Z99999"));
        cars->record()->setValue(QStringLiteral("POPIS"), QStringLiteral("Dodávka"));
        cars->record()->bt_okClick();
    });
    press([&] { cars->bt_dalsiClick(); });
    // Commits while keeping the transaction open, before reading the grid's current row.
    tx_->commitRetaining();
    EXPECT_EQ(cars->currentValue(QStringLiteral("SPZ")), QStringLiteral("9Z99999"));
    EXPECT_EQ(cars->currentValue(QStringLiteral("POPIS")), QStringLiteral("Dodávka"));
}

// "Účetní zakázky" stays hidden in the menu; its handler opens the centre's jobs.
TEST_F(VehicleModuleTest, AnAccountingJobTakesTheCostCentreAndStaysOpen) {
    // Removes WEB2 first so the new job can be added on every run.
    TestDatabases::exec(firm(), {QStringLiteral("DELETE FROM ZAKAZKY WHERE ID = 'WEB2'")});
    RegisterVehicleAndJobWindows(*opener_);
    EXPECT_EQ(run("mnu_UcZakazky"), MenuDispatcher::Outcome::Ran);
    auto* jobs = qobject_cast<Tdp_zakazky2*>(opener_->window(QStringLiteral("ZAKU")));
    ASSERT_NE(jobs, nullptr);
    QTimer::singleShot(0, jobs->record(), [&] {
        jobs->record()->setValue(QStringLiteral("ID"), QStringLiteral("WEB2"));
        jobs->record()->setValue(QStringLiteral("POPIS"), QStringLiteral("Web"));
        jobs->record()->bt_okClick();
    });
    press([&] { jobs->bt_dalsiClick(); });
    EXPECT_EQ(jobs->currentValue(QStringLiteral("ID")), QStringLiteral("WEB2"));
    // The new job takes the cost centre 001 and UZAVRENO starts as F, so it is open.
    EXPECT_EQ(jobs->currentValue(QStringLiteral("STRED")), QStringLiteral("001"));
    EXPECT_EQ(jobs->currentValue(QStringLiteral("UZAVRENO")), QStringLiteral("F"));
    // Starts true so the expectation below also fails if the edit window never opened and the
    // lambda never ran.
    bool idWritable = true;
    QTimer::singleShot(0, jobs->record(), [&] {
        idWritable = !jobs->record()->control(QStringLiteral("ID"))->property("readOnly").toBool();
        jobs->record()->reject();
    });
    // Edits the current row, the WEB2 just added; its ID control must be read-only.
    press([&] { jobs->bt_opravaClick(); });
    EXPECT_FALSE(idWritable);
}

// A firm whose database lacks the trips' generator (made before it came): a new trip (key D in
// the trips window) says why, changes nothing, and the program goes on.
class TripsWithoutGeneratorTest : public ModuleWindowsTest {
protected:
    // The trigger and sequence are dropped before the base SetUp, so everything it prepares works
    // against the changed database.
    void SetUp() override {
        TestDatabases::exec(firm(), {QStringLiteral("drop trigger TRG_JIZDY_BI"),
                                     QStringLiteral("drop sequence GEN_JIZDY_AIC")});
        ModuleWindowsTest::SetUp();
    }
};

TEST_F(TripsWithoutGeneratorTest, ANewTripSaysWhyAndTheProgramGoesOn) {
    RegisterVehicleAndJobWindows(*opener_);
    NoWindows ui;
    VehicleMenu menu([this] { return menuEnv(); }, ui, dialogs_);
    menu.registerHandlers(dispatcher_);
    ASSERT_EQ(run("mnu_jizdy"), MenuDispatcher::Outcome::Ran);
    TDataPohled0* w = opener_->window(QStringLiteral("JIZDY"));
    ASSERT_NE(w, nullptr);
    QAction* newTrip = w->findChild<QAction*>(QStringLiteral("NovyZaznam"));
    ASSERT_NE(newTrip, nullptr);
    ASSERT_EQ(newTrip->shortcut(), QKeySequence(Qt::Key_D));
    // The rows, without the lists' change counters (a new row begun moves the list's counter,
    // so that other workstations read the list again).
    const auto rows = [] {
        QStringList d = dumpTables(firm());
        d.removeIf([](const QString& l) { return l.startsWith(u"SYSTEMINFO_F"); });
        return d;
    };
    // Commits first so the snapshot starts from committed data.
    tx_->commitRetaining();
    const QStringList before = rows();
    // Triggers the action as key D would, collecting the error texts shown and whether the event
    // loop kept running.
    const GuardedRun r = GuardedRun::run([&] { newTrip->trigger(); }, *tx_, dialogs_);
    EXPECT_TRUE(r.loopWentOn);
    ASSERT_EQ(r.errors.size(), 1);
    // Exactly one error, and it names the missing generator.
    EXPECT_TRUE(r.errors[0].contains(u"GEN_JIZDY_AIC"_qs)) << r.errors[0].toStdString();
    tx_->commitRetaining();
    // An empty difference means no row was added, removed or changed.
    EXPECT_EQ(dumpDifference(before, rows()), "");
    EXPECT_TRUE(w->isVisible());
}

}  // namespace
