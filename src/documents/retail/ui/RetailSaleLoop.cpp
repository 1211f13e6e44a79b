/*
 * Runs the till's sale loop. Each pass builds a fresh sale environment from the program state and
 * from today's domestic VAT rates, starts a RetailSale, and shows it in a TDMaloProdej window
 * whose receipt print writes the cash-register files. The loop ends at the first window that is
 * not accepted. The line-parameter reset lives in a local object's destructor, so it runs on the
 * break and also when an exception leaves the function.
 */
#include "documents/retail/ui/RetailSaleLoop.h"

#include <QDir>

#include "core/login/SazbyDPH.h"
#include "core/login/Tobj_dph.h"
#include "core/startup/ProgramState.h"
#include "documents/retail/CashRegisterFiles.h"
#include "documents/retail/RetailSale.h"
#include "documents/lines/ui/TDSpecifikace.h"
#include "documents/retail/ui/TDMaloProdej.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/TextInputDialog.h"
#include "shell/mainwindow/ModuleOpening.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

int RunRetailSales(db::Database& firm, db::Transaction& tx, QWidget* parent) {
    // However the loop ends, the line parameters the till set do not stay for other windows.
    struct ResetLineParams {
        ~ResetLineParams() { ModuleOpening::resetLineParams(TDSpecifikace::lineParams()); }
    } reset;
    // Done once, before the first sale, not once per sale.
    CashRegisterFiles::copyFolder(Akt_program.exedir);
    int sold = 0;
    for (;;) {
        // The environment is rebuilt on every pass, so a till left running past midnight dates the
        // next sale, and picks its rates, on the new day.
        RetailSale::Env env;
        env.centre = Akt_program.stred;
        env.warehouse = Akt_program.sklad;
        env.userName = ModuleOpener::programEnv().userName;
        env.year = Akt_program.rok.toInt();
        env.today = QDate::currentDate();
        env.roundingStep = Odbyt_zaokrouhleni;
        const Tobj_dph::Rates& r = Obj_dph().ratesOn(Tobj_dph::Domestic, env.today);
        env.rates = {r.sazba1, r.sazba2, r.sazba3};
        env.askFirstNumber = [parent](const QString& caption, const QString& prompt, const QString& value) {
            return AskTextInput(parent, caption, prompt, value);
        };
        RetailSale sale(firm, tx, DialogService::instance(), env);
        sale.begin();
        TDMaloProdej window(firm, sale, parent);
        // Captures the sale, the environment and the connections by reference. They live for the
        // whole pass, which is as long as the window.
        window.printReceipt = [&] {
            CashRegisterFiles(firm, tx, env.centre, Akt_program.dumpdir, Akt_program.exedir)
                .ZapisPokladniUctenku(sale.kind(), sale.number(),
                                      CashRegisterSettings::fromProgram());
        };
        // An accepted window whose sale was not saved still goes on to the next sale; for example,
        // an empty sale that was deleted on OK adds nothing to `sold`.
        if (window.exec() != QDialog::Accepted) break;
        if (sale.saved()) ++sold;
    }
    return sold;
}
