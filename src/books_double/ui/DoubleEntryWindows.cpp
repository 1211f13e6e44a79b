#include "books_double/ui/DoubleEntryWindows.h"

#include "books_double/ui/DoubleEntryMenuWidgets.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/mainwindow/ui/TFmain.h"

void RegisterDoubleEntryWindows(ModuleOpener& opener) {
    // One setWindowClass (and setOpeningMode) call per view as the module builds its window.
    (void)opener;
}

namespace {

// The widgets and the menu object, owned by the main window.
class MenuHolder : public QObject {
public:
    explicit MenuHolder(TFmain& fmain)
        : QObject(&fmain), widgets(&fmain), menu(&ModuleMenuEnv::program, widgets, DialogService::instance()) {}
    DoubleEntryMenuWidgets widgets;
    DoubleEntryMenu menu;
};

}  // namespace

void RegisterDoubleEntryMenu(TFmain& fmain) {
    auto* holder = new MenuHolder(fmain);
    holder->menu.registerHandlers(fmain.dispatcher());
}
