/*
 * Registers the single-entry list windows with the opener under their keys. Creates the menu
 * holder as a QObject child of the main window, so the menu widgets and the menu live as long as
 * the window and its handlers.
 */
#include "books_single/ui/SingleEntryWindows.h"

#include "books_single/SingleEntryMenu.h"
#include "books_single/ui/BookMenuWidgets.h"
#include "books_single/ui/Tdp_archiv_uhrad2.h"
#include "books_single/ui/Tdp_jdenik2.h"
#include "books_single/ui/Tdp_jkonto2.h"
#include "books_single/ui/Tdp_jpohyby2.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/mainwindow/ui/TFmain.h"

namespace {

// The widgets and the menu object, owned by the main window.
class MenuHolder : public QObject {
public:
    // `widgets` is declared before `menu`, so it is constructed before the menu that takes it.
    explicit MenuHolder(TFmain& fmain)
        : QObject(&fmain), widgets(&fmain), menu(&ModuleMenuEnv::program, widgets, DialogService::instance()) {}
    BookMenuWidgets widgets;
    SingleEntryMenu menu;
};

}  // namespace

void RegisterSingleEntryWindows(ModuleOpener& opener) {
    opener.setWindowClass<Tdp_jdenik2>(QStringLiteral("JDENIK"));
    opener.setWindowClass<Tdp_jpohyby2>(QStringLiteral("JPOHYBY"));
    opener.setWindowClass<Tdp_jkonto2>(QStringLiteral("JKONTO"));
    opener.setWindowClass<Tdp_archiv_uhrad2>(QStringLiteral("ArchivJU"));
}

void RegisterSingleEntryMenu(TFmain& fmain) {
    // Owned through its QObject parent and deleted with the main window, so it is not deleted
    // here.
    auto* holder = new MenuHolder(fmain);
    holder->menu.registerHandlers(fmain.dispatcher());
}
