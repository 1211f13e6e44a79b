#pragma once

#include <QStringList>

#include <functional>

#include "books_single/BookMenuUi.h"
#include "shell/mainwindow/ModuleMenuEnv.h"

class DialogService;
class MenuDispatcher;

// The main-menu items of the cash desks, bank statements and payment orders that are not list windows:
// the functions of cash desks, bank statements and payment orders that the menu runs.
// Each item is a member run through the dispatcher; what needs a window (progress, a text
// report, a file choice ...) comes through MoneyMenu::Ui, which the main window gives with
// widgets and tests with answers.
class MoneyMenu {
public:
    using Ui = BookMenuUi;

    MoneyMenu(std::function<ModuleMenuEnv()> env, Ui& ui, DialogService& dialogs);
    // Registers the handler of every item of the module with the dispatcher.
    void registerHandlers(MenuDispatcher& dispatcher);

private:
    std::function<ModuleMenuEnv()> env_;
    Ui& ui_;
    DialogService& dialogs_;
};
