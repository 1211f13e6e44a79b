/*
 * Registers the module's list-window classes with the module opener under their view codes, and
 * attaches the vehicle menu to the main window. The menu and its widgets live in one QObject child
 * of the main window, so they are destroyed together with it.
 */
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

void RegisterVehicleAndJobWindows(ModuleOpener& opener) {
    // One setWindowClass (and setOpeningMode) call per view as the module builds its window.
    opener.setWindowClass<Tdp_jizdy2>(QStringLiteral("JIZDY"));
    opener.setWindowClass<Tdp_auta2>(QStringLiteral("AUTA"));
    opener.setWindowClass<Tdp_obv_trasy2>(QStringLiteral("TRASY"));
    opener.setWindowClass<Tdp_zakazky2>(QStringLiteral("ZAKU"));
    opener.setWindowClass<Tdp_zakp>(QStringLiteral("ZAKP"));
    opener.setWindowClass<Tdp_vykaz_prace>(QStringLiteral("VYKAZ_PRACE"));
    opener.setWindowClass<Tdp_hod_saz>(QStringLiteral("HOD_SAZ"));
    opener.setWindowClass<Tdp_hod_saz2>(QStringLiteral("HOD_SAZ2"));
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
    // The holder is tied to the main window as its parent; no pointer to it is kept here.
    holder->menu.registerHandlers(fmain.dispatcher());
}
