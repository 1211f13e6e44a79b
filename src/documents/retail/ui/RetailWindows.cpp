/*
 * Wires the retail module into the shell. The "MUZAVER" window class creates the closings list,
 * the statistics menu registers itself, the document list's print hook is pointed at the receipt
 * writer, and the main menu's "mnu_malClick" starts the till loop. PrintRetailReceipt answers true
 * for every retail sale list, even when nothing was printed, so that the hook counts the press as
 * handled.
 */
#include "documents/retail/ui/RetailWindows.h"

#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "documents/DocumentKinds.h"
#include "documents/retail/CashRegisterFiles.h"
#include "documents/retail/ui/RetailSaleLoop.h"
#include "documents/retail/ui/TDP_mal_uzaver2.h"
#include "documents/statistics/ui/StatisticsMenu.h"
#include "documents/ui/TDP_doklady2.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/MenuDispatcher.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/mainwindow/ui/TFmain.h"

bool PrintRetailReceipt(TDP_doklady2& list) {
    if (KindCode(list.kind()) != u"MAL") return false;
    const auto key = list.documentKey(list.currentRow());
    // No current document: handled, but nothing is written.
    if (!key) return true;
    const ListWindowEnv& env = list.logic().env();
    try {
        CashRegisterFiles(*env.firm, *env.tx, key->stred, Akt_program.dumpdir,
                          Akt_program.exedir)
            .ZapisPokladniUctenku(key->kind, key->number,
                                  CashRegisterSettings::fromProgram());
    } catch (const std::exception& e) {
        // A failed write is reported here and still counts as handled.
        list.logic().dialogs().error(QStringLiteral("Tisk se nezdařil...\n") +
                                     QString::fromLocal8Bit(e.what()));
    }
    return true;
}

void RegisterRetailWindows(ModuleOpener& opener) {
    opener.setWindowClass(
        QStringLiteral("MUZAVER"),
        [](ListWindowEnv env, const Tdatapohled& view, QWidget* owner) -> TDataPohled0* {
            return new TDP_mal_uzaver2(std::move(env), view, owner);
        });
    StatisticsMenu::Register();
    TDP_doklady2::hooks().print = &PrintRetailReceipt;
    // Without a main window, no menu handler is registered; the other registrations still happen.
    if (Fmain)
        Fmain->dispatcher().registerHandler(QStringLiteral("mnu_malClick"), [] {
            const ListWindowEnv env = ModuleOpener::programEnv();
            RunRetailSales(*env.firm, *env.tx, Fmain);
        });
}
