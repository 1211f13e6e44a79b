#include "shell/settings/ui/AdministrationMenu.h"

#include "core/files/DesktopPrograms.h"
#include "core/startup/TDM1.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/mainwindow/ui/TFmain.h"
#include "shell/settings/ui/TDkonfigurace.h"

namespace AdministrationMenu {

namespace {

void configuration(TFmain* w) {
    TDkonfigurace::Env env;
    if (DM1 != nullptr) {
        env.systemDatabase = DM1->Database_system.path();
        if (DM1->Database_firma.isConnected()) {
            env.firmDatabase = DM1->Database_firma.path();
            env.periods = w->syI();
        }
    }
    env.pickCashDesk = [] {
        ModuleOpener* opener = ModuleOpener::program();
        return opener != nullptr ? opener->VyberPokladnu() : QString();
    };
    env.openFile = [](const QString& file) { ShellOpen(file, &DialogService::instance()); };
    env.showManual = [w](const QString& topic) { w->ZobrazManualPDF(topic); };
    auto* dialog = new TDkonfigurace(DialogService::instance(), env, w);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace

void Register(TFmain& window) {
    TFmain* w = &window;
    MenuDispatcher& d = window.dispatcher();
    d.registerHandler(QStringLiteral("mnu_konfigClick"), [w] { configuration(w); });
}

}  // namespace AdministrationMenu
