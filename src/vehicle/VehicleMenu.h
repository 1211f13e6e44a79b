#pragma once

#include <QStringList>

#include <functional>

#include "shell/mainwindow/ModuleMenuEnv.h"

class DialogService;
namespace db {
class Database;
}
class MenuDispatcher;
class TwoBarProgress;

// The main-menu items of the vehicle log, jobs and work reports ("Da&lší moduly") that are not list windows:
// "Hromadné přidání jízd" and "Kalendář".
// Each item is a member run through the dispatcher; what needs a window (progress, a text
// report, a file choice ...) comes through VehicleMenu::Ui, which the main window gives with
// widgets and tests with answers.
class VehicleMenu {
public:
    class Ui {
    public:
        virtual ~Ui() = default;
        virtual TwoBarProgress* progress() = 0;
        // A text report shown in the text preview.
        virtual void showLines(const QStringList& lines) = 0;
        // "Hromadné přidání jízd" over the firm in the accounting year, modal.
        virtual void bulkTrips(db::Database& firm, int year) = 0;
        // The plain year calendar with the holidays, modal.
        virtual void calendar(int year) = 0;
    };

    VehicleMenu(std::function<ModuleMenuEnv()> env, Ui& ui, DialogService& dialogs);
    // Registers the handler of every item of the module with the dispatcher.
    void registerHandlers(MenuDispatcher& dispatcher);

    void mnu_jizdyhromadneClick();
    void mnu_kalendarClick();
    // The accounting year, 2015 when none is set.
    static int accountingYear(const ModuleMenuEnv& env);

private:
    std::function<ModuleMenuEnv()> env_;
    Ui& ui_;
    DialogService& dialogs_;
};
