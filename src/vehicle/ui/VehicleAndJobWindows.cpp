#include "vehicle/ui/VehicleAndJobWindows.h"

#include "vehicle/ui/VehicleMenuWidgets.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/mainwindow/ui/TFmain.h"
#include "vehicle/ui/Tdp_auta2.h"
#include "vehicle/ui/Tdp_jizdy2.h"
#include "vehicle/ui/Tdp_hod_saz.h"
#include "vehicle/ui/Tdp_hod_saz2.h"
#include "vehicle/ui/Tdp_obv_trasy2.h"
#include "vehicle/ui/Tdp_vykaz_prace.h"
#include "vehicle/ui/Tdp_zakazky2.h"
#include "vehicle/ui/Tdp_zakp.h"

namespace {

template <typename Window>
ModuleOpener::WindowFactory factory() {
    return [](ListWindowEnv env, const Tdatapohled& view, QWidget* owner) -> TDataPohled0* {
        return new Window(std::move(env), view, owner);
    };
}

}  // namespace

void RegisterVehicleAndJobWindows(ModuleOpener& opener) {
    // One setWindowClass (and setOpeningMode) call per view as the module builds its window.
    opener.setWindowClass(QStringLiteral("JIZDY"), factory<Tdp_jizdy2>());
    opener.setWindowClass(QStringLiteral("AUTA"), factory<Tdp_auta2>());
    opener.setWindowClass(QStringLiteral("TRASY"), factory<Tdp_obv_trasy2>());
    opener.setWindowClass(QStringLiteral("ZAKU"), factory<Tdp_zakazky2>());
    opener.setWindowClass(QStringLiteral("ZAKP"), factory<Tdp_zakp>());
    opener.setWindowClass(QStringLiteral("VYKAZ_PRACE"), factory<Tdp_vykaz_prace>());
    opener.setWindowClass(QStringLiteral("HOD_SAZ"), factory<Tdp_hod_saz>());
    opener.setWindowClass(QStringLiteral("HOD_SAZ2"), factory<Tdp_hod_saz2>());
}

namespace {

// The widgets and the menu object, owned by the main window.
class MenuHolder : public QObject {
public:
    explicit MenuHolder(TFmain& fmain)
        : QObject(&fmain), widgets(&fmain), menu(&ModuleMenuEnv::program, widgets, DialogService::instance()) {}
    VehicleMenuWidgets widgets;
    VehicleMenu menu;
};

}  // namespace

void RegisterVehicleMenu(TFmain& fmain) {
    auto* holder = new MenuHolder(fmain);
    holder->menu.registerHandlers(fmain.dispatcher());
}
