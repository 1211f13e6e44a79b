/*
 * Adds the price list window's extra functions to its functions menu and carries them out. The
 * constructor first fills overridable callbacks for dialogs, file pickers, report display, the
 * program log and item renaming, which the handlers call instead of opening windows themselves;
 * then it builds submenus and items, many hidden or disabled but still named after their handlers.
 * A handler reads the cost centre and warehouse from the window's view parameters, hands the work
 * to a stock service on the window's database and transaction, and on success bumps the logic's
 * counter and reloads the data with Nacti_data. Failures reach the user through DialogService,
 * often via guarded.
 */
#include "stock/ui/PriceListFunctions.h"

#include <QAction>
#include <QDate>
#include <QMenu>

#include "core/dialogs/LogBuffer.h"
#include "core/dialogs/ui/TLW.h"
#include "core/dialogs/ui/TRTF_tisk.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "stock/PriceListWorkbooks.h"
#include "stock/StocktakingFunctions.h"
#include "stock/ui/TDKonfigExportCenikXLS.h"
#include "core/files/ExportFolder.h"
#include "core/files/DesktopPrograms.h"
#include "core/files/FilesUtils.h"
#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramState.h"
#include "core/startup/StatusScope.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/TextInputDialog.h"
#include "stock/EanFunctions.h"
#include "stock/PriceListBrowse.h"
#include "stock/PriceListExports.h"
#include "stock/PriceListSync.h"
#include "stock/ui/TDP_cenik2.h"
#include "stock/ui/TDVlozitDatum.h"
#include "stock/ui/THZ_cenik.h"

#include <QDateTime>
#include <QDir>

#include <tuple>

namespace {

// An action that computes with today's VAT rates is refused while the firm has none for today.
bool refusedWithoutTodaysRates() {
    // An empty text means every rate for today is present; otherwise the text itself is the
    // warning shown to the user.
    const QString missing = ChybejiciDnesniSazby();
    if (missing.isEmpty()) return false;
    DialogService::instance().warning(missing);
    return true;
}

}  // namespace

PriceListFunctions::PriceListFunctions(TDP_cenik2& window) : QObject(&window), w_(window) {
    // A cancelled dialog yields nullopt, which Hromadnzmnyvcenku1Click treats as "do nothing".
    askBulkChange = [this]() -> std::optional<BulkAnswer> {
        THZ_cenik dialog(w_.logic().env().firm, stred(), &w_);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return BulkAnswer{dialog.changes(), dialog.scope()};
    };
    // The environment's askText hook wins when set; only without it does the standard text input
    // dialog open.
    askText = [this](const QString& caption, const QString& prompt, const QString& proposal) {
        if (w_.logic().env().askText) return w_.logic().env().askText(caption, prompt, proposal);
        return AskTextInput(&w_, caption, prompt, proposal);
    };
    // Without a confirmCode hook in the environment this always answers false, so every action
    // guarded by it is refused.
    confirmCode = [this](const QString& warning) {
        return w_.logic().env().confirmCode && w_.logic().env().confirmCode(warning);
    };
    askDate = [this] { return TDVlozitDatum::ask(&w_); };
    // The file filter follows the proposed name: a proposal ending in .xlsx gets the workbook
    // filter, every other proposal gets the CSV filter.
    askSaveFile = [this](const QString& caption, const QString& proposal) {
        return AskSaveFileName(&w_, caption, proposal,
                               proposal.endsWith(QLatin1String(".xlsx"))
                                   ? QStringLiteral("Sešity (*.xlsx)")
                                   : QStringLiteral("Soubory CSV (*.CSV *.csv)"));
    };
    askOpenFile = [this](const QString& caption, const QString& folder) {
        return AskOpenFileName(&w_, caption, folder, QStringLiteral("Soubory CSV (*.CSV *.csv)"));
    };
    showReport = [](const QStringList& lines) { TRTF_tisk::present(lines); };
    openFile = [](const QString& path) { ShellOpen(path, &DialogService::instance()); };
    // Renames within the window's database and transaction, using the environment's cost centre
    // rather than the view's STRED parameter, and fills why when refusing.
    renameItem = [this](const QString& oldId, const QString& newId, QString& why) {
        return PriceListBrowse::ZmenaID(w_.database(), w_.tx(), w_.logic().env().costCentre,
                                        sklad(), oldId, newId, why);
    };
    // The stored INI value preselects the columns; a cancelled dialog yields nullopt.
    askColumns = [this](const QString& iniValue) -> std::optional<ColumnChoice> {
        TDKonfigExportCenikXLS dialog(iniValue, &w_);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return ColumnChoice{dialog.chosen(), dialog.onlyWww()};
    };
    // Lines go into the global log buffer first, so the program log window opened next already
    // shows them.
    showLog = [this](const QStringList& lines) {
        for (const QString& line : lines) LogBuffer::global().AddLine(line);
        TLW::showProgramLog(&w_);
    };

    // submenu reuses an existing submenu with the same caption, so each caption appears once in
    // the functions menu.
    QMenu* stocktaking = submenu(w_, QStringLiteral("Inventurní funkce"));
    addItem(stocktaking, QStringLiteral("Vynulovat pole INVENTURA_KS"),
            QStringLiteral("VynulovatpoleINVENTURAKS1"),
            &PriceListFunctions::VynulovatpoleINVENTURAKS1Click);
    // Created and connected like the others but hidden, so the handler stays reachable by its
    // object name.
    addItem(stocktaking, QStringLiteral("Export nenulových stavů do XLS pro potřeby inventury"),
            QStringLiteral("ExportnenulovchstavdoXLSpropotebyinventury1"),
            &PriceListFunctions::ExportnenulovchstavdoXLSpropotebyinventury1Click)
        ->setVisible(false);
    addItem(stocktaking, QStringLiteral("Vytvořit DL spotřeba po provedené inventuře"),
            QStringLiteral("VytvoitDLspotebapoprovedeninventue1"),
            &PriceListFunctions::VytvoitDLspotebapoprovedeninventue1Click);
    addItem(stocktaking, QStringLiteral("Vynulovat všechny počáteční stavy a počáteční ceny"),
            QStringLiteral("Vynulovatvechnypotenstavyapotenceny1"),
            &PriceListFunctions::Vynulovatvechnypotenstavyapotenceny1Click);
    QMenu* ean = submenu(w_, QStringLiteral("EAN funkce"));
    ean->menuAction()->setVisible(false);  // kept in the menu, not shown
    addItem(ean, QStringLiteral("Doplnit před EAN předčíslí pro EAN kratší než 12 znaků"),
            QStringLiteral("mnu_doplniteankod"), &PriceListFunctions::mnu_doplniteankodClick);
    addItem(ean, QStringLiteral("Pro všechny kódy dlouhé 12 vypočítat EAN kontrolní číslici"),
            QStringLiteral("Provechnykdydlouh12vypotatEANkontrolnslici1"),
            &PriceListFunctions::Provechnykdydlouh12vypotatEANkontrolnslici1Click);
    addItem(ean, QStringLiteral("Pro modře označené vytvořit řadu EAN kódů vč. kontrolní číslice"),
            QStringLiteral("PromodeoznaenvytvoitaduEANkdvkontrolnslice1"),
            &PriceListFunctions::PromodeoznaenvytvoitaduEANkdvkontrolnslice1Click);
    QMenu* sync = submenu(w_, QStringLiteral("Práce se synchronizací ceníku"));
    sync->menuAction()->setVisible(false);  // kept in the menu, not shown
    addItem(sync, QStringLiteral("Vytvořit exportní soubor pro synchronizaci"),
            QStringLiteral("Vytvoitexportnsouborprosynchronizaci1"),
            &PriceListFunctions::Vytvoitexportnsouborprosynchronizaci1Click);
    addItem(sync, QStringLiteral("Importovat synchronizační soubor"),
            QStringLiteral("Importovatsynchronizansoubor1"),
            &PriceListFunctions::Importovatsynchronizansoubor1Click);
    // A null menu sends the item through the window's own addFunction instead of a submenu.
    addItem(nullptr, QStringLiteral("&Hromadné změny v ceníku #"),
            QStringLiteral("Hromadnzmnyvcenku1"), &PriceListFunctions::Hromadnzmnyvcenku1Click);
    // "Databázové funkce" is the base's submenu after the separator.
    QMenu* database = nullptr;
    // When no submenu with this caption exists, database stays null and every item below that
    // targets it goes through addFunction on the window.
    for (QAction* item : w_.functionsMenu()->actions())
        if (item->menu() && item->text() == u"Databázové funkce") database = item->menu();
    // Both XML exports are registered but hidden.
    for (const auto& [caption, handler, run] :
         {std::tuple{QStringLiteral("Export vybraných položek do XML"),
                     QStringLiteral("ExportvybranchpoloekdoXML1"),
                     &PriceListFunctions::ExportvybranchpoloekdoXML1Click},
          std::tuple{QStringLiteral("Export všech položek do XML"),
                     QStringLiteral("ExportvechpoloekdoXML1"),
                     &PriceListFunctions::ExportvechpoloekdoXML1Click}})
        addItem(database, caption, handler, run)->setVisible(false);
    // Handlers the standard layout binds to no item: present, never shown.
    for (const auto& [handler, run] :
         {std::pair{QStringLiteral("Exportaktivnhocenku1"), &PriceListFunctions::Exportaktivnhocenku1Click},
          std::pair{QStringLiteral("Exportaktivnhocenku2"), &PriceListFunctions::Exportaktivnhocenku2Click},
          std::pair{QStringLiteral("Exportcenvechny1"), &PriceListFunctions::Exportcenvechny1Click},
          std::pair{QStringLiteral("Exportvistan1"), &PriceListFunctions::Exportvistan1Click}})
        addItem(database, handler, handler, run)->setVisible(false);
    // These three handlers are likewise registered hidden, with the handler name doubling as
    // caption.
    for (const auto& [handler, run] :
         {std::pair{QStringLiteral("ExportdoXLS1"), &PriceListFunctions::ExportdoXLS1Click},
          std::pair{QStringLiteral("ImportXLS1slIDcenaHsl21"),
                    &PriceListFunctions::ImportXLS1slIDcenaHsl21Click},
          std::pair{QStringLiteral("AktualizacecenaAzcenaCpokudjdeozven1"),
                    &PriceListFunctions::AktualizacecenaAzcenaCpokudjdeozven1Click}})
        addItem(database, handler, handler, run)->setVisible(false);
    // Hidden and disabled: even if shown it could not be triggered, and its handler only reports
    // that the function is disconnected.
    QAction* fromXls = addItem(nullptr, QStringLiteral("Aktualizace ceníku z XLS souboru"),
                               QStringLiteral("AkturalizacecenkuzXLSsouboru1"),
                               &PriceListFunctions::AkturalizacecenkuzXLSsouboru1Click);
    fromXls->setVisible(false);
    fromXls->setEnabled(false);
    QMenu* helpers = submenu(w_, QStringLiteral("&Pomocné funkce"));
    QAction* repair = addItem(helpers, QStringLiteral("Oprava db (sazba DPH, mj, cena_e)"),
                              QStringLiteral("Opravadb1"), &PriceListFunctions::Opravadb1Click);
    repair->setVisible(false);
    repair->setEnabled(false);
    // Every item made by this helper is hidden in the helpers submenu; only the enabled flag
    // differs between calls.
    const auto hiddenItem = [&](const QString& caption, const QString& handler,
                                void (PriceListFunctions::*run)(), bool enabled) {
        QAction* a = addItem(helpers, caption, handler, run);
        a->setVisible(false);
        a->setEnabled(enabled);
    };
    hiddenItem(QStringLiteral("Doplnění popis"), QStringLiteral("Doplnnpopis1"),
               &PriceListFunctions::Doplnnpopis1Click, false);
    hiddenItem(QStringLiteral("Aktualizace ceníku -  POPISY položek dle DK - z GDB"),
               QStringLiteral("AktualizacecenkuPOPISYpoloekdleDKzGDB1"),
               &PriceListFunctions::AktualizacecenkuPOPISYpoloekdleDKzGDB1Click, false);
    hiddenItem(QStringLiteral("Změny ID v ceníku hromadně dle XLS"),
               QStringLiteral("ZmnyIDvcenkuhromadndleXLS1"),
               &PriceListFunctions::ZmnyIDvcenkuhromadndleXLS1Click, true);
    // The one visible entry in the helpers submenu besides the cross-check below.
    addItem(helpers, QStringLiteral("Inicializace počátečních stavů v ceníku na 0 ks, 0 Kč"),
            QStringLiteral("Inicializacepotenchstavvcenkuna0ks0K1"),
            &PriceListFunctions::Inicializacepotenchstavvcenkuna0ks0K1Click);
    hiddenItem(QStringLiteral("Oprava POC_STAV a POC_CENA z XLS"),
               QStringLiteral("OpravaPOCSTAVaPOCCENAzXLS1"),
               &PriceListFunctions::OpravaPOCSTAVaPOCCENAzXLS1Click, false);
    addItem(helpers, QStringLiteral("Křížová kontrola s Inventura - koncový stav a cena"),
            QStringLiteral("KovkontrolasInventurakoncovstavacena1"),
            &PriceListFunctions::KovkontrolasInventurakoncovstavacena1Click);
}

// A submenu whose caption matches is returned unchanged. Otherwise a new one is inserted before
// the first separator, or appended at the end when the menu has no separator.
QMenu* PriceListFunctions::submenu(TDP_cenik2& window, const QString& caption) {
    QMenu* functions = window.functionsMenu();
    QAction* before = nullptr;
    for (QAction* item : functions->actions()) {
        if (item->menu() && item->text() == caption) return item->menu();
        if (!before && item->isSeparator()) before = item;
    }
    auto* menu = new QMenu(caption, functions);
    functions->insertMenu(before, menu);
    return menu;
}

// Either way the action is returned so callers can hide or disable it. With a menu the action is
// named after the handler and its triggered signal is connected; without one the window creates it
// and the lambda calls the member function.
QAction* PriceListFunctions::addItem(QMenu* menu, const QString& caption, const QString& handler,
                                     void (PriceListFunctions::*run)()) {
    QAction* a = nullptr;
    if (menu) {
        a = menu->addAction(caption);
        a->setObjectName(handler);
        connect(a, &QAction::triggered, this, run);
    } else {
        a = w_.addFunction(caption, handler, [this, run] { (this->*run)(); });
    }
    return a;
}

// The view's STRED parameter, falling back to the environment's cost centre when the view has
// none.
QString PriceListFunctions::stred() const {
    return w_.Datapohled().Parametry.value(QStringLiteral("STRED"), w_.logic().env().costCentre);
}

// Unlike stred there is no fallback: a view without ID_SKLAD yields the parameter container's
// default value.
QString PriceListFunctions::sklad() const {
    return w_.Datapohled().Parametry.value(QStringLiteral("ID_SKLAD"));
}

// Non-supervisors get a message and false; callers stop before any confirmation or change.
bool PriceListFunctions::supervisorOnly() {
    if (w_.logic().env().supervisor) return true;
    DialogService::instance().showMessage(
        QStringLiteral("Počáteční stavy a ceny skladových karet může měnit jen supervisor."));
    return false;
}

// Nothing is shown for an empty list; otherwise the skipped items follow the heading, one per
// CR-separated line.
void PriceListFunctions::showSkipped(const QStringList& skipped) {
    if (skipped.isEmpty()) return;
    DialogService::instance().showMessage(QStringLiteral("Tyto položky nebyly změněny:\r") +
                                          skipped.join(u'\r'));
}

// Stops when the dialog was cancelled or no change box was ticked. Scope Current takes the current
// row's ID, Marked takes marked rows in marking order, and any other scope passes an empty list. A
// negative count from apply means it gave up, so nothing is reloaded.
void PriceListFunctions::Hromadnzmnyvcenku1Click() {
    const std::optional<BulkAnswer> answer = askBulkChange();
    if (!answer || answer->changes.boxes() == 0) return;
    QStringList ids;
    if (answer->scope == PriceListBulkChange::Scope::Current)
        ids << w_.currentValue(QStringLiteral("ID"));
    else if (answer->scope == PriceListBulkChange::Scope::Marked)
        for (int row : w_.markedRowsInMarkingOrder())
            ids << w_.logic().model().value(row, QStringLiteral("ID")).trimmed();
    PriceListBulkChange bulk(w_.database(), w_.tx(), DialogService::instance());
    const int count = bulk.apply(stred(), sklad(), answer->scope, ids, answer->changes,
                                 QDate::currentDate());
    if (count < 0) return;
    w_.logic().incrementCounter();
    w_.Nacti_data();
    DialogService::instance().showMessage(PriceListBulkChange::doneText(count));
}

// The supervisor check comes before the confirmation, so non-supervisors are never asked for the
// code.
void PriceListFunctions::Vynulovatvechnypotenstavyapotenceny1Click() {
    if (!supervisorOnly()) return;
    if (!confirmCode(QStringLiteral("Funkce VYMAŽE všechny POČÁTEČNÍ stavy a ceny v CENÍKU\rBEZ "
                                    "MOŽNOSTI obnovení !!!")))
        return;
    PriceListBulkChange(w_.database(), w_.tx(), DialogService::instance())
        .resetOpeningStates(stred(), sklad(), QDate::currentDate());
    w_.logic().incrementCounter();
    w_.Nacti_data();
}

// Like the reset above, but scoped by cost centre alone and ending with a done message.
void PriceListFunctions::Inicializacepotenchstavvcenkuna0ks0K1Click() {
    if (!supervisorOnly()) return;
    if (!confirmCode(QStringLiteral(
            "Funkce VYNULUJE všechny počáteční stavy v ceníku\rBEZ MOŽNOSTI obnovení !!!")))
        return;
    PriceListBulkChange(w_.database(), w_.tx(), DialogService::instance())
        .initOpeningStates(stred());
    w_.logic().incrementCounter();
    w_.Nacti_data();
    DialogService::instance().showMessage(QStringLiteral("Hotovo..."));
}

// Refused while today's rates are missing; only the second rate, Akt_sazba2, is handed to the
// repair.
void PriceListFunctions::Opravadb1Click() {
    if (refusedWithoutTodaysRates()) return;
    PriceListBulkChange(w_.database(), w_.tx(), DialogService::instance())
        .repairPriceE(stred(), sklad(), Akt_sazba2, QDate::currentDate());
    w_.logic().incrementCounter();
    w_.Nacti_data();
    DialogService::instance().showMessage(QStringLiteral("hotovo :)"));
}

// A cancelled or empty prefix stops before anything is changed.
void PriceListFunctions::mnu_doplniteankodClick() {
    const std::optional<QString> prefix =
        askText(QStringLiteral("EAN"), QStringLiteral("Vložte doplňované předčíslí před EAN"), {});
    if (!prefix || prefix->isEmpty()) return;
    EanFunctions ean(w_.database(), w_.tx(), DialogService::instance(), w_.logic().env().lockOwner());
    const EanFunctions::Result r = ean.prefixShortCodes(stred(), sklad(), *prefix,
                                                        QDate::currentDate());
    // A refused run changed nothing, so the data are not reloaded and no skipped list is shown.
    if (r.refused) return;
    w_.logic().incrementCounter();
    w_.Nacti_data();
    showSkipped(r.skipped);
}

void PriceListFunctions::Provechnykdydlouh12vypotatEANkontrolnslici1Click() {
    EanFunctions ean(w_.database(), w_.tx(), DialogService::instance(), w_.logic().env().lockOwner());
    const EanFunctions::Result r = ean.completeCheckDigits(stred(), sklad(), QDate::currentDate());
    if (r.refused) return;
    w_.logic().incrementCounter();
    w_.Nacti_data();
    showSkipped(r.skipped);
}

// The series is assigned to the marked rows in the order they were marked, starting from the typed
// first number.
void PriceListFunctions::PromodeoznaenvytvoitaduEANkdvkontrolnslice1Click() {
    const std::optional<QString> first = askText(
        QStringLiteral("EAN"), QStringLiteral("Vložte první číslo EAN v řadě (12 číslic)"), {});
    if (!first || first->isEmpty()) return;
    QStringList ids;
    for (int row : w_.markedRowsInMarkingOrder())
        ids << w_.logic().model().value(row, QStringLiteral("ID")).trimmed();
    EanFunctions ean(w_.database(), w_.tx(), DialogService::instance(), w_.logic().env().lockOwner());
    const EanFunctions::Result r =
        ean.series(stred(), sklad(), ids, *first, QDate::currentDate());
    if (r.refused) return;
    w_.logic().incrementCounter();
    w_.Nacti_data();
    showSkipped(r.skipped);
}

// Only std::runtime_error is caught and shown as an error, returning false; any other exception
// propagates to the caller.
bool PriceListFunctions::guarded(const std::function<void()>& run) {
    try {
        run();
        return true;
    } catch (const std::runtime_error& e) {
        DialogService::instance().error(QString::fromUtf8(e.what()));
        return false;
    }
}

// The sync folder under the base directory is created if missing; the proposed file name comes
// from the view's Kod and the export covers changes since the chosen date.
void PriceListFunctions::Vytvoitexportnsouborprosynchronizaci1Click() {
    const std::optional<QDate> since = askDate();
    if (!since) return;
    const QString folder = PriceListSync::folder(Akt_program.basedir);
    QDir().mkpath(folder);
    const QString file = askSaveFile(
        QStringLiteral("Synchronizační soubor"),
        QDir(folder).filePath(PriceListSync::defaultName(w_.Datapohled().Kod)));
    if (file.isEmpty()) return;
    if (guarded([&] {
            PriceListSync(w_.database(), w_.tx(), DialogService::instance())
                .exportFile(stred(), sklad(), *since, file);
        }))
        DialogService::instance().showMessage(QStringLiteral("Databáze byla vyexportována..."));
}

// The import uses the environment's cost centre and the view's warehouse. Service messages are
// shown first, then either the error list with no reload, or a reload and the count of updated and
// inserted items.
void PriceListFunctions::Importovatsynchronizansoubor1Click() {
    const QString folder = PriceListSync::folder(Akt_program.basedir);
    QDir().mkpath(folder);
    const QString file = askOpenFile(QStringLiteral("Synchronizační soubor"), folder);
    if (file.isEmpty()) return;
    PriceListSync sync(w_.database(), w_.tx(), DialogService::instance());
    const PriceListSync::ImportResult r = sync.importFile(
        file, w_.logic().env().costCentre, sklad(),
        [this](const QString& oldId, const QString& newId, QString& why) {
            // Without a rename callback every ID change is refused with a fixed reason instead of
            // failing the import.
            if (renameItem) return renameItem(oldId, newId, why);
            why = QStringLiteral("změnu ID ceníkové položky nelze provést");
            return false;
        });
    if (!r.messages.isEmpty()) DialogService::instance().showMessage(r.messages.join(u'\r'));
    if (!r.ok) {
        DialogService::instance().error(
            QStringLiteral("Import nebyl proveden, ceník zůstal beze změny:\r") +
            r.errors.join(u'\r'));
        return;
    }
    w_.logic().incrementCounter();
    w_.Nacti_data();
    DialogService::instance().showMessage(
        QStringLiteral("Importy provedeny... (změněno %1, přidáno %2)").arg(r.updated).arg(r.inserted));
}

// An empty folder means ExportFolder could not create it; the error names the intended path and
// nothing is written.
void PriceListFunctions::exportXml(const QVector<QPair<QString, QString>>& items) {
    const QString folder = ExportFolder::ensure();
    if (folder.isEmpty()) {
        DialogService::instance().error(QStringLiteral("Složku ") + ExportFolder::path() +
                                        QStringLiteral(" nelze vytvořit."));
        return;
    }
    // The file name is expanded from the current date and time, so each export gets a fresh name
    // down to the second.
    const QString file = QDir(folder).filePath(ExpandDateTemplate(
        QStringLiteral("$R-$MM-$DD $HH-$NN-$SS cenik.xml"), QDateTime::currentDateTime()));
    if (guarded([&] { PriceListExports::exportXml(w_.database(), items, file); }))
        DialogService::instance().showMessage(QStringLiteral("Soubor byl uložen do souboru ") +
                                              file);
}

void PriceListFunctions::ExportvybranchpoloekdoXML1Click() {
    // Marked rows win; with none, the current row is used; with no current row either, an empty
    // item list still goes to exportXml.
    QList<int> rows = w_.markedRowsInMarkingOrder();
    if (rows.isEmpty() && w_.currentRow() >= 0) rows << w_.currentRow();
    QVector<QPair<QString, QString>> items;
    for (int row : rows)
        items.append({w_.logic().model().value(row, QStringLiteral("STRED")).trimmed(),
                      w_.logic().model().value(row, QStringLiteral("ID")).trimmed()});
    exportXml(items);
}

void PriceListFunctions::ExportvechpoloekdoXML1Click() {
    QVector<QPair<QString, QString>> items;
    // Takes STRED and ID of every row the logic lists, trimmed, not just the marked ones.
    for (const QVector<db::Value>& row :
         w_.logic().listValues({QStringLiteral("STRED"), QStringLiteral("ID")}))
        items.append({row.value(0).trimmed(), row.value(1).trimmed()});
    exportXml(items);
}

void PriceListFunctions::stockWorkbook(bool withLog) {
    const QString folder = ExportFolder::ensure();
    QStringList log;
    QString written;
    // The log is collected only when asked for and is shown before the message giving the path the
    // service returned.
    if (!guarded([&] {
            written = PriceListExports(w_.database(), w_.tx())
                          .stockWorkbook(w_.logic().env().costCentre,
                                         QDir(folder).filePath(QStringLiteral("akt_sklady.xlsx")),
                                         withLog ? &log : nullptr);
        }))
        return;
    if (withLog) showLog(log);
    DialogService::instance().showMessage(QStringLiteral("Cílový soubor byl uložen do ") + written);
}

// Both entries build the same workbook; the second also shows the build log.
void PriceListFunctions::Exportaktivnhocenku1Click() { stockWorkbook(false); }
void PriceListFunctions::Exportaktivnhocenku2Click() { stockWorkbook(true); }

void PriceListFunctions::Exportcenvechny1Click() {
    QVector<QPair<QString, QString>> items;
    for (const QVector<db::Value>& row :
         w_.logic().listValues({QStringLiteral("STRED"), QStringLiteral("ID")}))
        items.append({row.value(0).trimmed(), row.value(1).trimmed()});
    const QString file = QDir(ExportFolder::ensure()).filePath(QStringLiteral("cenik.csv"));
    // Prices are exported for the view's warehouse and every listed row's STRED and ID into
    // cenik.csv in the export folder.
    if (guarded([&] { PriceListExports(w_.database(), w_.tx()).pricesCsv(sklad(), items, file); }))
        DialogService::instance().showMessage(QStringLiteral("Hotovo.. \r") + file);
}

void PriceListFunctions::Exportvistan1Click() {
    const QString file =
        QDir(ExportFolder::ensure()).filePath(QStringLiteral("export_cenik_vistan_ver3.csv"));
    if (guarded([&] {
            PriceListExports(w_.database(), w_.tx()).allColumnsCsv(w_.logic().env().costCentre, file);
        }))
        DialogService::instance().showMessage(QStringLiteral("Cílový soubor byl uložen do ") + file);
}

// The name is appended to basedir without a separator, so basedir is expected to end with one.
QString PriceListFunctions::updateWorkbook(const char* name) {
    return Akt_program.basedir + QString::fromLatin1(name);
}

// On failure the error list is shown and the window is left unreloaded. On success the data are
// reloaded, the refused list is written and opened only when writing succeeded, then shown as a
// report and followed by doneText.
void PriceListFunctions::finishUpdate(bool ok, const QStringList& errors,
                                      const QStringList& refused, const QString& doneText) {
    if (!ok) {
        DialogService::instance().error(
            QStringLiteral("Aktualizace nebyla provedena, ceník zůstal beze změny:\r") +
            errors.join(u'\r'));
        return;
    }
    w_.logic().incrementCounter();
    w_.Nacti_data();
    // The error list is saved, opened with its program and shown, also when it is empty.
    QString path;
    if (guarded([&] { path = PriceListWorkbooks::writeErrorList(Akt_program.dumpdir, refused); }))
        openFile(path);
    showReport(refused);
    DialogService::instance().showMessage(doneText);
}

void PriceListFunctions::ExportdoXLS1Click() {
    const QString stored = MainWindowServices::CtiIni(QStringLiteral("CENIK_EXPORT"),
                                                      QStringLiteral("POLOZKY"), {});
    // Cancelling, or missing today's rates, stops before anything is saved to the INI file.
    const std::optional<ColumnChoice> choice = askColumns(stored);
    if (!choice || refusedWithoutTodaysRates()) return;
    // The choice is saved even when empty, so the next dialog starts from it; an empty choice then
    // stops before asking for a file.
    MainWindowServices::ZapisIni(QStringLiteral("CENIK_EXPORT"), QStringLiteral("POLOZKY"),
                                 PriceListWorkbooks::formatChoice(choice->chosen));
    if (choice->chosen.isEmpty()) return;
    const QString file = askSaveFile(QStringLiteral("Export ceníku do XLS"),
                                     QDir(ExportFolder::ensure()).filePath(QStringLiteral("cenik.xlsx")));
    if (file.isEmpty()) return;
    PriceListWorkbooks books(w_.database(), w_.tx(), DialogService::instance());
    // All three current VAT rates are passed; the message appears only when the workbook was
    // written.
    if (books.exportWorkbook(w_.logic().env().costCentre, choice->chosen, choice->onlyWww,
                             {Akt_sazba1, Akt_sazba2, Akt_sazba3}, file))
        DialogService::instance().showMessage(QStringLiteral("Aktualizace XLS ukončena... "));
}

void PriceListFunctions::ZmnyIDvcenkuhromadndleXLS1Click() {
    PriceListWorkbooks books(w_.database(), w_.tx(), DialogService::instance());
    // IDs are changed from zmeny_ID.xls in the base directory, through the same rename fallback as
    // the sync import.
    const PriceListWorkbooks::UpdateResult r = books.changeIds(
        updateWorkbook("zmeny_ID.xls"), [this](const QString& oldId, const QString& newId,
                                              QString& why) {
            if (renameItem) return renameItem(oldId, newId, why);
            why = QStringLiteral("změnu ID ceníkové položky nelze provést");
            return false;
        });
    finishUpdate(r.ok, r.errors, r.refused, QStringLiteral("Aktualizace XLS ukončena... "));
}

void PriceListFunctions::Doplnnpopis1Click() {
    PriceListWorkbooks books(w_.database(), w_.tx(), DialogService::instance());
    // Descriptions come from popis.xls in the base directory, for the environment's cost centre
    // and the view's warehouse.
    const PriceListWorkbooks::UpdateResult r = books.appendDescriptions(
        updateWorkbook("popis.xls"), w_.logic().env().costCentre, sklad(), QDate::currentDate());
    finishUpdate(r.ok, r.errors, r.refused, QStringLiteral("Aktualizace XLS ukončena... "));
}

void PriceListFunctions::OpravaPOCSTAVaPOCCENAzXLS1Click() {
    if (!supervisorOnly()) return;
    PriceListWorkbooks books(w_.database(), w_.tx(), DialogService::instance());
    // Opening states from pocatecni_stavy.xls may be written by supervisors only, checked before
    // the workbook is read.
    const PriceListWorkbooks::UpdateResult r =
        books.openingStates(updateWorkbook("pocatecni_stavy.xls"), w_.logic().env().costCentre,
                            sklad(), QDate::currentDate());
    finishUpdate(r.ok, r.errors, r.refused, QStringLiteral("Aktualizace XLS ukončena... "));
}

void PriceListFunctions::ImportXLS1slIDcenaHsl21Click() {
    PriceListWorkbooks books(w_.database(), w_.tx(), DialogService::instance());
    // Reads aktualizace_cenik.xls from the base directory with no cost centre or warehouse
    // restriction.
    const PriceListWorkbooks::UpdateResult r =
        books.priceLevelD(updateWorkbook("aktualizace_cenik.xls"), QDate::currentDate());
    finishUpdate(r.ok, r.errors, r.refused, QStringLiteral("Hotovo"));
}

void PriceListFunctions::AktualizacecenaAzcenaCpokudjdeozven1Click() {
    QStringList ids;
    // Covers every row the logic lists; the result is not checked before the reload and the done
    // message.
    for (const QVector<db::Value>& row : w_.logic().listValues({QStringLiteral("ID")}))
        ids << row.value(0).trimmed();
    PriceListWorkbooks(w_.database(), w_.tx(), DialogService::instance())
        .raiseAToC(stred(), sklad(), ids, QDate::currentDate());
    w_.logic().incrementCounter();
    w_.Nacti_data();
    DialogService::instance().showMessage(QStringLiteral("Hotovo.. "));
}

void PriceListFunctions::AkturalizacecenkuzXLSsouboru1Click() {
    // Only a message; nothing is read or changed.
    DialogService::instance().showMessage(QStringLiteral("Funkce je odpojena..."));
}

void PriceListFunctions::AktualizacecenkuPOPISYpoloekdleDKzGDB1Click() {
    DialogService::instance().showMessage(QStringLiteral("Tato funkce je dočasně uzamčena ..."));
}

void PriceListFunctions::VynulovatpoleINVENTURAKS1Click() {
    // Confirmation is required; without it nothing is cleared or reloaded.
    if (!confirmCode(QStringLiteral(
            "Funkce VYMAŽE stavy INVENTURY z CENÍKU\rBEZ MOŽNOSTI obnovení !!!")))
        return;
    StocktakingFunctions(w_.database(), stred(), sklad()).clearCounted(QDate::currentDate());
    w_.logic().incrementCounter();
    w_.Nacti_data();
}

void PriceListFunctions::ExportnenulovchstavdoXLSpropotebyinventury1Click() {
    const QString file = askSaveFile(
        QStringLiteral("Export nenulových stavů pro inventuru"),
        QDir(ExportFolder::ensure()).filePath(QStringLiteral("inventura.xlsx")));
    if (file.isEmpty()) return;
    StocktakingFunctions stocktaking(w_.database(), stred(), sklad());
    // An empty path from countingWorkbook means the workbook was not saved, and error() gives the
    // reason shown.
    if (stocktaking.countingWorkbook(Akt_program.firma, Akt_program.rok, file).isEmpty()) {
        DialogService::instance().error(QStringLiteral("Sešit nelze uložit do souboru ") + file +
                                        QStringLiteral(": ") + stocktaking.error());
        return;
    }
    // An empty error list is written to the dump folder after a saved workbook; a failure there is
    // shown, but the done message still follows.
    guarded([&] { PriceListWorkbooks::writeErrorList(Akt_program.dumpdir, {}); });
    DialogService::instance().showMessage(QStringLiteral("Aktualizace XLS ukončena... "));
}

void PriceListFunctions::VytvoitDLspotebapoprovedeninventue1Click() {
    if (refusedWithoutTodaysRates()) return;
    // The status text stays up for the whole handler because the scope object lives until it
    // returns.
    const StatusScope status(QStringLiteral("Tvořím DL spotřeby dle provedené inventury..."));
    QString number;
    // A logic_error means the documents are unavailable and gets a fixed text; any runtime_error
    // shows its own message. Either way nothing is reloaded.
    try {
        number = StocktakingFunctions(w_.database(), stred(), sklad())
                     .VytvorDLspotreby({Akt_sazba1, Akt_sazba2, Akt_sazba3});
    } catch (const std::logic_error&) {
        DialogService::instance().error(
            QStringLiteral("Dodací list spotřeby nelze vytvořit: doklady nejsou k dispozici."));
        return;
    } catch (const std::runtime_error& e) {
        DialogService::instance().error(QString::fromUtf8(e.what()));
        return;
    }
    // An empty number means no item had a stocktaking difference, so no delivery note was made.
    if (number.isEmpty()) {
        DialogService::instance().showMessage(QStringLiteral(
            "Žádná položka nemá inventurní rozdíl - dodací list nebyl vytvořen."));
        return;
    }
    w_.logic().incrementCounter();
    w_.Nacti_data();
    DialogService::instance().showMessage(QStringLiteral("Vytvořen DL spotřeby číslo ") + number);
}

void PriceListFunctions::KovkontrolasInventurakoncovstavacena1Click() {
    QStringList ids;
    // The cross-check covers every row the logic lists.
    for (const QVector<db::Value>& row : w_.logic().listValues({QStringLiteral("ID")}))
        ids << row.value(0).trimmed();
    const QStringList report =
        StocktakingFunctions(w_.database(), stred(), sklad()).crossCheck(ids);
    // The report is saved in the dump folder under crossCheckFileName even when empty, shown only
    // when it has lines, and the done message follows either way.
    guarded([&] {
        PriceListExports::writeLines(
            QDir(Akt_program.dumpdir).filePath(StocktakingFunctions::crossCheckFileName()), report);
    });
    if (!report.isEmpty()) showReport(report);
    DialogService::instance().showMessage(QStringLiteral("Hotovo :)"));
}
