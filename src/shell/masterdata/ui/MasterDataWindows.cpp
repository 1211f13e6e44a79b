/*
 * Connects the master-data list windows and the address-book CSV exchange to the shell. One
 * function maps view codes to list-window classes on a ModuleOpener. The other registers two menu
 * handlers on a MenuDispatcher. Both handlers build a Tobj_adresar over DM1's firm database and
 * use the same file, adresar.csv in the export folder, so the import reads back what the export
 * wrote. A handler already registered under the same id is left in place.
 */
#include "shell/masterdata/ui/MasterDataWindows.h"

#include <QDir>

#include "core/files/ExportFolder.h"
#include "core/startup/TDM1.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/MenuDispatcher.h"
#include "shell/masterdata/Tobj_adresar.h"
#include "shell/masterdata/ui/TDP_Adresar2.h"
#include "shell/masterdata/ui/TDP_PSC2.h"
#include "shell/masterdata/ui/TDP_firmy2.h"
#include "shell/masterdata/ui/TDP_stred2.h"
#include "shell/masterdata/ui/TDP_uzivatele2.h"
#include "shell/masterdata/ui/Tdp_texty2.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

void registerMasterDataWindows(ModuleOpener& opener) {
    opener.setWindowClass<TDP_Adresar2>(QStringLiteral("ADR"));
    opener.setWindowClass<TDP_uzivatele2>(QStringLiteral("UZIV"));
    opener.setWindowClass<TDP_PSC2>(QStringLiteral("PSC"));
    opener.setWindowClass<TDP_stred2>(QStringLiteral("STRED"));
    opener.setWindowClass<Tdp_texty2>(QStringLiteral("TEXTY"));
    opener.setWindowClass<TDP_firmy2>(QStringLiteral("FIR"));
}

void registerAddressBookExchange(MenuDispatcher& dispatcher) {
    // Export and import meet in the export folder of every "Export …" item.
    const auto file = [] { return QDir(ExportFolder::path()).filePath(QStringLiteral("adresar.csv")); };
    // Each pair is a menu item's id and the action run for it; both lambdas share the file
    // builder.
    const std::pair<const char*, std::function<void()>> items[] = {
        {"Epxortadresar1Click",
         [file] {
             // Without the data module there is no firm database, so the item does nothing.
             if (!DM1) return;
             // An empty result from ensure() is taken as an unwritable folder; the export stops
             // before any file is opened.
             if (ExportFolder::ensure().isEmpty()) {
                 DialogService::instance().error(
                     QStringLiteral("Do složky %1 nelze zapisovat.").arg(ExportFolder::path()));
                 return;
             }
             Tobj_adresar adresar(DM1->Database_firma, DialogService::instance());
             // ExportCSV reports success as a bool; file() is called again to build the path shown
             // in the error text.
             if (adresar.ExportCSV(file()))
                 DialogService::instance().showMessage(QStringLiteral("Hotovo"));
             else
                 DialogService::instance().error(QStringLiteral("Soubor nelze zapsat: ") + file());
         }},
        {"Importadresar1Click",
         [file] {
             if (!DM1) return;
             Tobj_adresar adresar(DM1->Database_firma, DialogService::instance());
             // A negative result from ImportCSV counts as failure and shows nothing here; zero or
             // more shows "Hotovo".
             if (adresar.ImportCSV(file()) >= 0)
                 DialogService::instance().showMessage(QStringLiteral("Hotovo"));
         }},
    };
    // hasHandler is checked first, so a handler registered elsewhere under the same id is kept
    // rather than replaced.
    for (const auto& [id, run] : items)
        if (!dispatcher.hasHandler(QString::fromLatin1(id)))
            dispatcher.registerHandler(QString::fromLatin1(id), run);
}
