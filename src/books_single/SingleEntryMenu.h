#pragma once

#include <QStringList>

#include <functional>

#include "books_single/BookMenuUi.h"
#include "shell/mainwindow/ModuleMenuEnv.h"

class DialogService;
class MenuDispatcher;

// The main-menu items of the single-entry books ("&Daňová evidence") that are not list windows:
// the functions of the single-entry journal that the menu runs.
// Each item is a member run through the dispatcher; what needs a window (progress, a text
// report, a file choice ...) comes through SingleEntryMenu::Ui, which the main window gives with
// widgets and tests with answers.
class SingleEntryMenu {
public:
    using Ui = BookMenuUi;

    SingleEntryMenu(std::function<ModuleMenuEnv()> env, Ui& ui, DialogService& dialogs);
    // Registers the handler of every item of the module with the dispatcher.
    void registerHandlers(MenuDispatcher& dispatcher);

private:
    std::function<ModuleMenuEnv()> env_;
    Ui& ui_;
    DialogService& dialogs_;
};
