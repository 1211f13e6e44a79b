#include "vat/ui/VatWindows.h"

#include "vat/ui/Tdp_vykaz_dph2.h"
#include "vat/ui/VatMenuWidgets.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/mainwindow/ui/TFmain.h"

void RegisterVatWindows(ModuleOpener& opener) {
    // One setWindowClass (and setOpeningMode) call per view as the module builds its window.
    opener.setWindowClass(QStringLiteral("DPH"),
                          [](ListWindowEnv env, const Tdatapohled& view, QWidget* owner)
                              -> TDataPohled0* { return new Tdp_vykaz_dph2(std::move(env), view, owner); });
}

namespace {

// The widgets and the menu object, owned by the main window.
class MenuHolder : public QObject {
public:
    explicit MenuHolder(TFmain& fmain)
        : QObject(&fmain), widgets(&fmain), menu(&ModuleMenuEnv::program, widgets, DialogService::instance()) {}
    VatMenuWidgets widgets;
    VatMenu menu;
};

}  // namespace

void RegisterVatMenu(TFmain& fmain) {
    auto* holder = new MenuHolder(fmain);
    holder->menu.registerHandlers(fmain.dispatcher());
}
