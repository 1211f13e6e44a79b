/*
 * Binds the stock items of the main menu by name into the dispatcher and runs each one on the Env
 * the provider gives at that moment. Prompts, progress and logs go through Ui, and errors and
 * confirmations go through DialogService. The whole-stock update runs with or without a date
 * limit. The price list is exported to the export folder or imported from a chosen XML file. A
 * stocktaking runs over a typed period and its print window opens.
 */
#include "stock/StockMenu.h"

#include "core/files/ExportFolder.h"
#include "core/login/PromenneSestav.h"
#include "platform/dialogs/DialogService.h"
#include "platform/text/DateText.h"
#include "shell/mainwindow/MenuDispatcher.h"
#include "stock/Tobj_cenik.h"
#include "stock/UpdateWholeStock.h"

StockMenu::StockMenu(std::function<Env()> env, Ui& ui, DialogService& dialogs)
    : env_(std::move(env)), ui_(ui), dialogs_(dialogs) {}

void StockMenu::registerHandlers(MenuDispatcher& dispatcher) {
    // Menu identifiers paired with member handlers; each lambda captures this, so the StockMenu
    // must live as long as the dispatcher can call it.
    const std::pair<const char*, void (StockMenu::*)()> handlers[] = {
        {"mnu_aktualizaceSkladuClick", &StockMenu::mnu_aktualizaceSkladuClick},
        {"mnu_skladdatumClick", &StockMenu::mnu_skladdatumClick},
        {"Exportcnik1Click", &StockMenu::Exportcnik1Click},
        {"Importcenik1Click", &StockMenu::Importcenik1Click},
        {"mnu_inventuraProvestClick", &StockMenu::mnu_inventuraProvestClick},
        {"mnu_inventuraTiskClick", &StockMenu::mnu_inventuraTiskClick},
    };
    for (const auto& [id, handler] : handlers)
        dispatcher.registerHandler(QString::fromLatin1(id), [this, h = handler] { (this->*h)(); });
}

void StockMenu::updateWholeStock(std::optional<QDate> limit) {
    // Read per action, so a firm, centre or warehouse changed since the last run takes effect.
    const Env env = env_();
    const WholeStockLog log = UpdateWholeStock(*env.firm, env.stred, env.sklad, limit, env.firmName,
                                               env.year, env.dumpDir, ui_.progress());
    ui_.showLog(log.lines);
}

void StockMenu::mnu_aktualizaceSkladuClick() { updateWholeStock(std::nullopt); }

void StockMenu::mnu_skladdatumClick() {
    const QString today = DateText::format(QDate::currentDate());
    // Cancel leaves the proposal, so the update runs up to today.
    const QString typed = ui_.askDate(today).value_or(today);
    // A text that does not parse is shown in the error and nothing is updated.
    const std::optional<QDate> limit = ParseDateLimit(typed);
    if (!limit) {
        dialogs_.error(QStringLiteral("%1 není platné datum.").arg(typed));
        return;
    }
    updateWholeStock(limit);
}

void StockMenu::Exportcnik1Click() {
    Tobj_cenik cenik(*env_().firm);
    const QString folder = ExportFolder::path();
    // An empty path from the export is taken as the folder not being writable.
    if (cenik.ExportCSV(folder).isEmpty())
        dialogs_.error(QStringLiteral("Do složky %1 nelze zapisovat.").arg(folder));
    else
        dialogs_.showMessage(QStringLiteral("Hotovo"));
}

void StockMenu::Importcenik1Click() {
    Tobj_cenik cenik(*env_().firm);
    cenik.importMode = QStringLiteral("IR");
    // The file choice goes in as a callback, so the import asks for the file itself and cancel is
    // the empty path.
    cenik.ImportLargeXMLFile([this] { return ui_.pickXmlFile(); }, dialogs_);
}

void StockMenu::mnu_inventuraProvestClick() {
    QString fromText, toText;
    if (!ui_.askPeriod(fromText, toText)) return;
    const std::optional<QDate> from = ParseDateLimit(fromText);
    const std::optional<QDate> to = ParseDateLimit(toText);
    if (!from || !to) {
        // The text named is the first one that failed: from when it is wrong, otherwise to.
        dialogs_.error(QStringLiteral("%1 není platné datum.").arg(from ? toText : fromText));
        return;
    }
    const Env env = env_();
    const InventoryRun run =
        RunInventory(*env.firm, env.stred, env.sklad, *from, *to, env.dumpDir, ui_.progress());
    // The report variable with the period is set only after a successful run; the faults are shown
    // either way.
    if (run.result.ok)
        NastavPromennouSestavy(PromenneIndex::Stredisko,
                               QStringLiteral("Inventura od %1 do %2").arg(fromText, toText));
    ui_.showLog(run.result.faults);
}

void StockMenu::mnu_inventuraTiskClick() { ui_.showInventoryPrint(); }
