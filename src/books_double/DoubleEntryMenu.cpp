/*
 * Carries out the double-entry menu items. registerHandlers binds each handler id to a member.
 * Each member asks Ui for its options first, and an empty optional ends it there; it then reads a
 * fresh ModuleMenuEnv from env_, runs the work on the firm database, and reports through
 * DialogService or shows a text report through Ui. Exports and imports of the chart and the
 * posting templates use fixed CSV names in the export folder or the author's folder. The folder
 * getters fall back to their defaults only while the setters have left an empty string.
 */
#include "books_double/DoubleEntryMenu.h"

#include <utility>
#include <vector>

#include <QDir>
#include <QStandardPaths>

#include <memory>

#include "books_double/TObj_rozvaha.h"
#include "books_double/TObj_vysledovka.h"
#include "books_double/Tobj_osnova.h"
#include "books_double/Tobj_predkontace.h"
#include "books_double/TrialBalance.h"
#include "core/files/ExportFolder.h"
#include "core/files/FilesUtils.h"
#include "documents/payments/DocumentPaymentState.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "core/startup/MainWindowLink.h"
#include "core/startup/ProgramState.h"
#include "core/startup/StatusScope.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/MenuDispatcher.h"

DoubleEntryMenu::DoubleEntryMenu(std::function<ModuleMenuEnv()> env, Ui& ui, DialogService& dialogs)
    : env_(std::move(env)), ui_(ui), dialogs_(dialogs) {}

void DoubleEntryMenu::registerHandlers(MenuDispatcher& dispatcher) {
    // Handler id and member, one row per item as the module builds it.
    const std::vector<std::pair<const char*, void (DoubleEntryMenu::*)()>> handlers = {
        {"mnu_u2_uctovaniClick", &DoubleEntryMenu::mnu_u2_uctovaniClick},
        {"mnu_u2_predvahaClick", &DoubleEntryMenu::mnu_u2_predvahaClick},
        {"mnu_u2_aktualizaceClick", &DoubleEntryMenu::mnu_u2_aktualizaceClick},
        {"mnu_u2_uzaverkaClick", &DoubleEntryMenu::mnu_u2_uzaverkaClick},
        {"Nakladyavynosy1Click", &DoubleEntryMenu::Nakladyavynosy1Click},
        {"mnu_u2_tiskdenikuClick", &DoubleEntryMenu::mnu_u2_tiskdenikuClick},
        {"Vsledovka1Click", &DoubleEntryMenu::Vsledovka1Click},
        {"Vsledovkav10001Click", &DoubleEntryMenu::Vsledovkav10001Click},
        {"Rozvaha1Click", &DoubleEntryMenu::Rozvaha1Click},
        {"Rozvahav10001Click", &DoubleEntryMenu::Rozvahav10001Click},
        {"Exportosnova1Click", &DoubleEntryMenu::Exportosnova1Click},
        {"Exportsouvztanosti1Click", &DoubleEntryMenu::Exportsouvztanosti1Click},
        {"Importetnosnovy11Click", &DoubleEntryMenu::Importetnosnovy11Click},
        {"Importsouvztanosti1Click", &DoubleEntryMenu::Importsouvztanosti1Click},
        {"Importetnosnovy1Click", &DoubleEntryMenu::Importetnosnovy1Click},
        {"Importsouvztanosti2Click", &DoubleEntryMenu::Importsouvztanosti2Click},
    };
    // Each lambda captures this, so the menu must outlive every call of the dispatcher's handlers.
    for (const auto& [id, handler] : handlers)
        dispatcher.registerHandler(QString::fromLatin1(id), [this, h = handler] { (this->*h)(); });
}

namespace {

// Export and the user's import share these names, so an import reads exactly what the export
// wrote; the author's chart has a name of its own.
const QString kChart = QStringLiteral("osnova.csv");
const QString kAuthorChart = QStringLiteral("Osnova2019_B.csv");
const QString kTemplates = QStringLiteral("predkontace.csv");
const QString kTemplateRows = QStringLiteral("predkontace_detail.csv");

}  // namespace

QString DoubleEntryMenu::exportFolder() const {
    // ExportFolder::path() is asked on every call while no folder is set; nothing is cached.
    return exportFolder_.isEmpty() ? ExportFolder::path() : exportFolder_;
}

QString DoubleEntryMenu::authorFolder() const {
    return authorFolder_.isEmpty()
               ? QDir(Akt_program.exedir).filePath(QStringLiteral("vstupni_importy_ucto"))
               : authorFolder_;
}

void DoubleEntryMenu::mnu_u2_uctovaniClick() {
    // Whatever the selection returns, the posting window follows.
    ui_.selectDocumentsToPost(env_());
    ui_.postDocuments(env_());
}

void DoubleEntryMenu::mnu_u2_predvahaClick() {
    const std::optional<TrialBalanceOptions> options = ui_.askTrialBalance();
    if (!options) return;
    // The environment is read only after the options are confirmed, so a cancel never touches it.
    const ModuleMenuEnv env = env_();
    TrialBalance trialBalance(*env.firm, [](const QString& text) {
        MainWindowLink::instance().showStatus(text);
    });
    const TrialBalanceResult r = trialBalance.Obratova_predvaha(*options, env.firmName, env.dumpDir);
    if (!r.ok) {
        dialogs_.error(QStringLiteral("Obratová předvaha nebyla provedena, v osnově se nic "
                                      "nezměnilo.\n") +
                       r.error);
        return;
    }
    ui_.showWideLines(r.report);
}

void DoubleEntryMenu::mnu_u2_tiskdenikuClick() { ui_.printJournal(env_()); }

QString DoubleEntryMenu::statementTemplateFolder() const {
    return statementTemplates_.isEmpty()
               ? QDir(Akt_program.exedir).filePath(QStringLiteral("matrice_ucto"))
               : statementTemplates_;
}

QString DoubleEntryMenu::statementFolder() const {
    // Resolved against the desktop on each call; no folder is created here.
    return statementFolder_.isEmpty()
               ? QDir(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
                     .filePath(QStringLiteral("V-ORKA/Uzávěrky"))
               : statementFolder_;
}

// Both builders get the same firm, dialogs, lock owner and folders, so the four menu items differ
// only in the two flags; for example, Rozvahav10001Click is (true, true).
void DoubleEntryMenu::statement(bool balanceSheet, bool thousands) {
    const ModuleMenuEnv env = env_();
    std::unique_ptr<StatementBuilder> builder;
    if (balanceSheet)
        builder = std::make_unique<TObj_rozvaha>(*env.firm, dialogs_, env.lockOwner(),
                                                 statementTemplateFolder(), statementFolder());
    else
        builder = std::make_unique<TObj_vysledovka>(*env.firm, dialogs_, env.lockOwner(),
                                                    statementTemplateFolder(), statementFolder());
    // The written workbook's path is shown only when Zpracovat returns true; nothing is shown here
    // on false.
    if (builder->Zpracovat(thousands)) dialogs_.showMessage(WrittenFileMessage(builder->workbookPath()));
}

void DoubleEntryMenu::Vsledovka1Click() { statement(false, false); }
void DoubleEntryMenu::Vsledovkav10001Click() { statement(false, true); }
void DoubleEntryMenu::Rozvaha1Click() { statement(true, false); }
void DoubleEntryMenu::Rozvahav10001Click() { statement(true, true); }

void DoubleEntryMenu::mnu_u2_aktualizaceClick() {
    const std::optional<QStringList> asked = ui_.askPaymentSeries();
    if (!asked) return;
    const QStringList& series = *asked;
    const ModuleMenuEnv env = env_();
    // The documents the run names on the status line leave it when the function ends.
    const StatusScope status{QString()};
    QStringList orphans;
    // The whole run is one unit of work: a failure leaves every document as it was.
    for (int attempt = 1;; ++attempt) {
        db::Transaction tx(*env.firm);
        try {
            tx.start();
            // Cleared at the start of each attempt so that a retried run does not repeat the
            // orphans of a rolled-back one.
            orphans.clear();
            DocumentPaymentState state(*env.firm, tx, DocumentPaymentState::Books::DoubleEntry);
            state.setStatus([](const QString& text) { MainWindowLink::instance().showStatus(text); });
            for (const QString& s : series) {
                // MAL is skipped here and reported once after the run; the other series are
                // updated in the order asked.
                if (s == QStringLiteral("MAL")) continue;
                for (const QString& symbol : state.update(env.stred, s).orphans)
                    orphans << QStringLiteral("Tento doklad nebyl v DOKLADY nalezen %1  středisko %2")
                                   .arg(symbol, env.stred);
            }
            tx.commit();
            break;
        } catch (const db::Error& e) {
            if (tx.isActive()) tx.rollback();
            // A conflict on attempt 1 or 2 starts again from tx.start(); a third conflict or any
            // other error ends without the closing messages.
            if (e.isUpdateConflict() && attempt < 3) continue;
            dialogs_.error(e.message());
            return;
        }
    }
    // After the commit come the MAL notice, then one warning per orphan, then HOTOVO; an empty
    // series list still reaches HOTOVO.
    if (series.contains(QStringLiteral("MAL")))
        dialogs_.showMessage(QStringLiteral("Tato funkce není zatím pro dokladovou řadu MAL dostupná..."));
    for (const QString& o : orphans) dialogs_.warning(o);
    dialogs_.showMessage(QStringLiteral("HOTOVO - aktualizace úhrad provedena."));
}

void DoubleEntryMenu::mnu_u2_uzaverkaClick() {
    const std::optional<ClosingOptions> options = ui_.askClosing();
    if (!options) return;
    const ModuleMenuEnv env = env_();
    // On failure the result's error follows the fixed message, and no report is shown.
    const ClosingResult r = FinancialClosing(*env.firm, env.firmName).Financni_uzaverka(*options, env.dumpDir);
    if (!r.ok) {
        dialogs_.error(QStringLiteral("Finanční uzávěrka nebyla provedena, v osnově se nic "
                                      "nezměnilo.\n") +
                       r.error);
        return;
    }
    ui_.showLines(r.report);
}

void DoubleEntryMenu::Nakladyavynosy1Click() {
    // The pair's first and second dates are passed in that order as the report's period; Ui's
    // default answers nothing, so without an override this item does nothing.
    const auto period = ui_.askCostsPeriod();
    if (!period) return;
    const ModuleMenuEnv env = env_();
    const ClosingResult r =
        FinancialClosing(*env.firm, env.firmName).Naklady_a_vynosy(period->first, period->second, env.dumpDir);
    if (!r.ok) {
        dialogs_.error(QStringLiteral("Sestava nebyla vytvořena, v osnově se nic nezměnilo.\n") +
                       r.error);
        return;
    }
    ui_.showLines(r.report);
}

void DoubleEntryMenu::Exportosnova1Click() {
    const QString folder = exportFolder();
    // The result of mkpath is not checked; a folder that cannot be made shows up as ExportCSV
    // returning false.
    QDir().mkpath(folder);
    Tobj_osnova osnova(*env_().firm, dialogs_);
    if (osnova.ExportCSV(QDir(folder).filePath(kChart)))
        dialogs_.showMessage(QStringLiteral("Hotovo"));
    else
        dialogs_.error(QStringLiteral("Do složky %1 nelze zapisovat.").arg(folder));
}

void DoubleEntryMenu::Exportsouvztanosti1Click() {
    const QString folder = exportFolder();
    QDir().mkpath(folder);
    Tobj_predkontace templates(*env_().firm, dialogs_);
    if (templates.ExportCSV(QDir(folder).filePath(kTemplates), QDir(folder).filePath(kTemplateRows)))
        dialogs_.showMessage(QStringLiteral("Hotovo"));
    else
        dialogs_.error(QStringLiteral("Do složky %1 nelze zapisovat.").arg(folder));
}

// For example, 12 and a path ending in osnova.csv give "Hotovo: 12 nových účtů ze souboru
// …osnova.csv." with native separators, followed by the hint on a second line.
QString DoubleEntryMenu::chartImportedText(int added, const QString& file) {
    return QStringLiteral("Hotovo: %1 nových účtů ze souboru %2.\nPočáteční stavy účtů se "
                          "zadávají v osnově (\"Osnova\").")
        .arg(added)
        .arg(QDir::toNativeSeparators(file));
}

void DoubleEntryMenu::importChart(const QString& file) {
    Tobj_osnova osnova(*env_().firm, dialogs_);
    const int added = osnova.ImportCSV(file);
    // A negative count means the import failed, and it stops without the list refresh or the
    // message; zero added accounts still counts as success.
    if (added < 0) return;
    ui_.listChanged(QStringLiteral("OSNOVA"));
    dialogs_.showMessage(chartImportedText(added, file));
}

void DoubleEntryMenu::importTemplates(const QString& folder) {
    Tobj_predkontace templates(*env_().firm, dialogs_);
    if (templates.ImportCSV(QDir(folder).filePath(kTemplates), QDir(folder).filePath(kTemplateRows)) < 0)
        return;
    ui_.listChanged(QStringLiteral("VZTAH"));
    dialogs_.showMessage(QStringLiteral("Hotovo"));
}

// Reads osnova.csv from the export folder, where Exportosnova1Click writes it.
void DoubleEntryMenu::Importetnosnovy11Click() { importChart(QDir(exportFolder()).filePath(kChart)); }

void DoubleEntryMenu::Importsouvztanosti1Click() { importTemplates(exportFolder()); }

void DoubleEntryMenu::Importetnosnovy1Click() {
    importChart(QDir(authorFolder()).filePath(kAuthorChart));
}

// The same two template file names as the user's import, read from the author's folder.
void DoubleEntryMenu::Importsouvztanosti2Click() { importTemplates(authorFolder()); }
