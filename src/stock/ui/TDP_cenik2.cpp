/*
 * Implements the price-list browse window on top of the generic list window: card editing, a
 * functions menu, row colours, delete checks, and actions that recount stock, show movements, and
 * rebuild groups or IDs. New and edited cards run their stock recount inside the save through the
 * record's withSave hook. The repair log gathered there goes to the main window only if the save
 * went through. Most actions commit-retain the list's transaction, run a PriceListBrowse
 * operation, show any db::Error as a message, and then re-read the list standing on the item.
 * RegisterPriceListWindow makes the opener build this window for the CEN class.
 */
#include "stock/ui/TDP_cenik2.h"

#include <QAction>
#include <QDate>
#include <QLineEdit>
#include <QMenu>

#include "core/dbhelpers/TSyI.h"
#include "core/dialogs/ui/TDNewID.h"
#include "core/startup/MainWindowLink.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "platform/db/Value.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/TextInputDialog.h"
#include "shell/list/ListModel.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "stock/PriceListBrowse.h"
#include "stock/PriceListDelete.h"
#include "stock/StockMovementChecks.h"
#include "stock/StockUpdate.h"
#include "stock/ui/PriceListFunctions.h"
#include "stock/ui/StockWindowHooks.h"
#include "stock/ui/TDP_pohyby2.h"
#include "stock/ui/TFPohyby_IDceniku.h"
#include "stock/ui/TZaznam_cenik.h"

TDP_cenik2::TDP_cenik2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(env, view, parent), record_(new TZaznam_cenik(env, this)) {
    setObjectName(QStringLiteral("TDP_cenik2"));
    initItem()->setVisible(true);
    // The new-ID dialog allows at most 20 characters, and Cancel gives nothing. Both prompts are
    // members that can be replaced.
    askNewId = [this]() -> std::optional<QString> {
        TDNewID dialog(this);
        dialog.NewID->setMaxLength(20);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.NewID->text();
    };
    askText = [this](const QString& caption, const QString& prompt) {
        return AskTextInput(this, caption, prompt, QString());
    };

    // The functions in their menu order; the groups and the helpers in their submenus.
    // F5 and F9 work in the list itself, not only in the open menu.
    addFunction(QStringLiteral("Aktualizace skladu této položky"),
                QStringLiteral("Aktualizaceskladuttopoloky1"),
                [this] { Aktualizaceskladuttopoloky1Click(); }, QKeySequence(Qt::Key_F5));
    addFunction(QStringLiteral("Přehled pohybů této položky ceníku"),
                QStringLiteral("Pehledpohybttopolokycenku1"),
                [this] { Pehledpohybttopolokycenku1Click(); }, QKeySequence(Qt::Key_F9));
    addFunction(QStringLiteral("Výpis SN"), QStringLiteral("VpisSN1"), [this] { VpisSN1Click(); });
    // Each submenu hangs on a placeholder function entry whose own action does nothing; the
    // entry's object name is the submenu name plus "Menu".
    const auto submenu = [this](const QString& caption, const QString& name) {
        auto* menu = new QMenu(caption, this);
        menu->setObjectName(name);
        QAction* holder = addFunction(caption, name + QStringLiteral("Menu"), [] {});
        holder->setMenu(menu);
        return menu;
    };
    // Submenu items connect straight to member handlers instead of going through addFunction.
    const auto item = [this](QMenu* menu, const QString& caption, const QString& name,
                             void (TDP_cenik2::*run)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    QMenu* groups = submenu(QStringLiteral("Funkce se skupinami"), QStringLiteral("Funkcesskupinami1"));
    item(groups, QStringLiteral("Vytvoření skupin zboží dle první části ID"),
         QStringLiteral("VytvoenskupinzbodleprvnstiID1"),
         &TDP_cenik2::VytvoenskupinzbodleprvnstiID1Click);
    item(groups, QStringLiteral("Vytvoření skupin dle prvních X znaků ID"),
         QStringLiteral("VytvoenskupindleprvnchXznakID1"),
         &TDP_cenik2::VytvoenskupindleprvnchXznakID1Click);
    addFunction(QStringLiteral("Změna &ID ceníkové položky"), QStringLiteral("ZmnaIDcenkovpoloky1"),
                [this] { ZmnaIDcenkovpoloky1Click(); });
    QMenu* helpers = submenu(QStringLiteral("&Pomocné funkce"), QStringLiteral("Pomocnfunkce1"));
    // Kept in the layout but locked: hidden and disabled.
    for (const auto& [caption, name, run] :
         {std::tuple{"Odstranit ze všech ID mezery", "OdstranitzevechIDmezeryvetnDBpohyby1",
                     &TDP_cenik2::OdstranitzevechIDmezeryvetnDBpohyby1Click},
          std::tuple{"Popis -> Poznamky", "PopisPoznamky1", &TDP_cenik2::PopisPoznamky1Click},
          std::tuple{"Odstraněné poslední pomlčky z ID ceníku a také z pohybu",
                     "Odstrannposlednpomlkyzcenkuatakzpohybu1",
                     &TDP_cenik2::Odstrannposlednpomlkyzcenkuatakzpohybu1Click}}) {
        // The captions contain non-ASCII letters, hence fromUtf8; the object names are plain
        // ASCII.
        QAction* a = item(helpers, QString::fromUtf8(caption), QString::fromLatin1(name), run);
        a->setVisible(false);
        a->setEnabled(false);
    }
    item(helpers,
         QStringLiteral("Doplnění chybějících ID a názvů z POHYB (např. po havárii databáze)"),
         QStringLiteral("DoplnnchybjcchIDanzvzPOHYBnappohavriidatabze1"),
         &TDP_cenik2::DoplnnchybjcchIDanzvzPOHYBnappohavriidatabze1Click);
    bulk_ = new PriceListFunctions(*this);
    // An item renamed by the bulk functions changes within their unit of work (the list's
    // transaction), with its lines.
    bulk_->renameItem = [this](const QString& oldId, const QString& newId, QString& message) {
        // Unlike this class's own ZmenaID, the list's transaction is not committed first; the
        // rename runs inside it.
        return PriceListBrowse::ZmenaID(database(), tx(), stred(), sklad(), oldId, newId, message);
    };
    // Ordering comes last, so it sees every entry added to the menu before it, including those of
    // the bulk functions.
    orderFunctions();
}

namespace {

// Puts the actions named (by object name or caption; "-" a separator) first in the menu, in
// the order given; the others follow as they were.
void orderActions(QMenu* menu, const QStringList& names) {
    // Each name takes the first matching action not yet taken; names with no match are skipped.
    // E.g. names B,"-",A over actions A,separator,B,C give B,separator,A,C.
    const QList<QAction*> all = menu->actions();
    QList<QAction*> ordered;
    for (const QString& name : names)
        for (QAction* a : all)
            if (!ordered.contains(a) &&
                (name == u"-" ? a->isSeparator()
                              : (a->objectName() == name || a->text() == name))) {
                ordered << a;
                break;
            }
    for (QAction* a : all)
        if (!ordered.contains(a)) ordered << a;
    // Removing and re-adding is how the order changes; the actions themselves and their
    // connections stay as they are.
    for (QAction* a : ordered) menu->removeAction(a);
    menu->addActions(ordered);
}

// The caption is compared with the visible text, including the & mnemonic, so it must be given
// exactly.
QMenu* submenuOf(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == caption) return a->menu();
    return nullptr;
}

}  // namespace

void TDP_cenik2::orderFunctions() {
    orderActions(functionsMenu(),
                 {QStringLiteral("Aktualizace skladu této položky"),
                  QStringLiteral("Přehled pohybů této položky ceníku"), QStringLiteral("Výpis SN"),
                  QStringLiteral("Aktualizace ceníku z XLS souboru"),
                  QStringLiteral("Funkce se skupinami"), QStringLiteral("Inventurní funkce"),
                  QStringLiteral("Práce se synchronizací ceníku"), QStringLiteral("EAN funkce"),
                  QStringLiteral("Změna &ID ceníkové položky"),
                  QStringLiteral("&Hromadné změny v ceníku #"), QStringLiteral("-"),
                  QStringLiteral("Databázové funkce"), QStringLiteral("&Pomocné funkce")});
    // The helpers submenu is reordered only when found. Its names are object names, some of them
    // handler names of the bulk functions.
    if (QMenu* helpers = submenuOf(functionsMenu(), QStringLiteral("&Pomocné funkce")))
        orderActions(helpers,
                     {QStringLiteral("Opravadb1"), QStringLiteral("Doplnnpopis1"),
                      QStringLiteral("OdstranitzevechIDmezeryvetnDBpohyby1"),
                      QStringLiteral("PopisPoznamky1"),
                      QStringLiteral("Odstrannposlednpomlkyzcenkuatakzpohybu1"),
                      QStringLiteral("AktualizacecenkuPOPISYpoloekdleDKzGDB1"),
                      QStringLiteral("ZmnyIDvcenkuhromadndleXLS1"),
                      QStringLiteral("Inicializacepotenchstavvcenkuna0ks0K1"),
                      QStringLiteral("OpravaPOCSTAVaPOCCENAzXLS1"),
                      QStringLiteral("DoplnnchybjcchIDanzvzPOHYBnappohavriidatabze1"),
                      QStringLiteral("KovkontrolasInventurakoncovstavacena1")});
}

QList<int> TDP_cenik2::rowsToDelete() const {
    // Only the current row is ever offered for deletion, whatever else is selected; with no
    // current row nothing is deleted.
    return currentRow() >= 0 ? QList<int>{currentRow()} : QList<int>{};
}

QString TDP_cenik2::stred() {
    // The view parameter STRED takes precedence over the environment's cost centre. sklad() has no
    // fallback and is empty when the view has no ID_SKLAD.
    return Datapohled().Parametry.value(QStringLiteral("STRED"), logic().env().costCentre);
}

QString TDP_cenik2::sklad() { return Datapohled().Parametry.value(QStringLiteral("ID_SKLAD")); }

void TDP_cenik2::afterCardSave(bool isNew, const QString& typeBefore) {
    const QString id = record_->value(QStringLiteral("ID")).trimmed();
    const QString type = record_->value(QStringLiteral("TYP_POLOZKY")).trimmed();
    // The card's stock follows its opening state, its lines follow its type.
    db::Savepoint::retryOnConflict(database(), tx(), QStringLiteral("CENIK_PREPOCET"), [&] {
        // The log is cleared inside the retried block, so a retry after a conflict does not keep
        // lines from the failed attempt.
        repairLog_.clear();
        // The type repair runs only for a new item or a changed type; typeBefore is empty for a
        // new item, so the comparison alone is not relied on.
        if (isNew || type != typeBefore)
            StockMovementChecks::OpravaTypuPolozky(database(), tx(), stred(), sklad(), id,
                                                   &repairLog_);
        UpdateStockItem(database(), tx(), stred(), sklad(), id);
    });
}

// The repair of the item's lines after a save goes into the main window's log once the save
// is committed, as the repair run from the movements list logs it.
void TDP_cenik2::logRepair(bool saved) {
    if (saved && !repairLog_.isEmpty()) MainWindowLink::instance().logLines(repairLog_);
    // Cleared in every case, so a cancelled save leaves nothing behind for the next one.
    repairLog_.clear();
}

void TDP_cenik2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    // A new item belongs to the list's cost centre and warehouse; goods unless chosen else.
    const QString centre = stred();
    const QString warehouse = sklad();
    // The hook is set for this one edit and reset afterwards, so a later edit never runs it with
    // stale arguments.
    record_->withSave = [this] { afterCardSave(true, QString()); };
    repairLog_.clear();
    // The result is false when the card is cancelled, and then logRepair throws the gathered lines
    // away.
    const bool saved = editNewIn(*record_, [&](db::Dataset& row) {
        row.setField(QStringLiteral("STRED"), centre);
        row.setField(QStringLiteral("ID_SKLAD"), warehouse);
        row.setField(QStringLiteral("TYP_POLOZKY"), QStringLiteral("Z"));
        row.setField(QStringLiteral("SAZBA_DPH"), 22);
        row.setField(QStringLiteral("AKTIVNI"), QStringLiteral("T"));
        row.setField(QStringLiteral("MJ"), QStringLiteral("ks"));
        row.setField(QStringLiteral("POCATECNI_STAV"), Decimal(0));
        row.setField(QStringLiteral("POCATECNI_CENA"), Decimal(0));
        row.setField(QStringLiteral("SKLADEM"), Decimal(0));
        row.setField(QStringLiteral("POSLEDNI_AKTUALIZACE"), QDate::currentDate());
    });
    record_->withSave = nullptr;
    logRepair(saved);
}

void TDP_cenik2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    TDataPohledSeznam::bt_opravaClick();
    // The type is read from the list row before editing, so afterCardSave can tell whether the
    // card changed it.
    const QString typeBefore = currentValue(QStringLiteral("TYP_POLOZKY")).trimmed();
    record_->withSave = [this, typeBefore] { afterCardSave(false, typeBefore); };
    repairLog_.clear();
    const bool saved = editCurrentIn(*record_, [](db::Dataset& row) {
        row.setField(QStringLiteral("POSLEDNI_AKTUALIZACE"), QDate::currentDate());
    });
    record_->withSave = nullptr;
    logRepair(saved);
}

void TDP_cenik2::bt_sestavyClick() {
    if (!isEnabled("bt_sestavy")) return;
    if (db::Database* firm = logic().env().firm) {
        // An empty text means there is nothing to warn about; the reports open in either case.
        const QString warning = PriceListBrowse::unfinishedUpdateWarning(*firm);
        if (!warning.isEmpty()) logic().dialogs().showMessage(warning);
    }
    TDataPohledSeznam::bt_sestavyClick();
}

QString TDP_cenik2::deleteRefusal(int row) {
    const ListWindowEnv& env = logic().env();
    const QVector<db::Value> key = logic().keyOf(row);  // ID, STRED, ID_SKLAD
    // Without a database, a transaction, or a full three-part key, an empty text is returned. The
    // refusal check takes centre, warehouse, and ID, in a different order from the key.
    if (!env.firm || !env.tx || key.size() != 3) return {};
    return PriceListDelete::refusal(*env.firm, *env.tx, key[1].trimmed(), key[2].trimmed(),
                                    key[0].trimmed());
}

void TDP_cenik2::Barvy_radku(int row, MainWindowServices::CellColours& colours) {
    // These styles apply only to colour scheme 0; any other scheme keeps the colours as given.
    if (schema() != 0) return;
    const ListModel& m = logic().model();
    switch (PriceListBrowse::rowStyle(m.value(row, QStringLiteral("TYP_POLOZKY")).toString(),
                                      m.value(row, QStringLiteral("SKLADEM")).toString())) {
        // Group and Subgroup replace the whole colour set. Negative and Zero change only the text
        // colour and the bold flag, keeping the given background.
        case PriceListBrowse::RowStyle::Group:
            colours = {{0xA6, 0xCA, 0xF0}, {0, 0, 0}, true};
            break;
        case PriceListBrowse::RowStyle::Subgroup:
            colours = {{0xC0, 0xDC, 0xC0}, {0, 0, 0}, true};
            break;
        case PriceListBrowse::RowStyle::Negative:
            colours.text = {255, 0, 0};
            colours.bold = false;
            break;
        case PriceListBrowse::RowStyle::Zero:
            colours.text = {0, 0, 255};
            colours.bold = false;
            break;
        case PriceListBrowse::RowStyle::Default:
            break;
    }
}

void TDP_cenik2::After_kopie_zmeny(const QString& newId) {
    // Called with the ID a copy or change produced; the reset runs in the list's transaction on
    // the list's centre and warehouse.
    PriceListBrowse::resetCopiedItem(database(), tx(), stred(), sklad(), newId);
}

void TDP_cenik2::rereadStandingOn(const QString& id) {
    // After the reload the list stands on the item by ID, since reloading can move rows.
    logic().incrementCounter();
    Nacti_data();
    standOn(id);
}

void TDP_cenik2::Aktualizaceskladuttopoloky1Click() {
    const QString id = currentValue(QStringLiteral("ID")).trimmed();
    if (id.isEmpty()) return;
    // The flag starts true and is set again on each attempt of the retried block.
    bool found = true;
    try {
        db::Savepoint::retryOnConflict(database(), tx(), QStringLiteral("CENIK_AKTUALIZACE"), [&] {
            found = UpdateStockItem(database(), tx(), stred(), sklad(), id);
        });
        // commitRetaining commits the recount but keeps the transaction open for the list. A
        // db::Error from either step is shown and skips the reload.
        tx().commitRetaining();
    } catch (const db::Error& e) {
        logic().dialogs().error(e.message());
        return;
    }
    // Another workstation removed the item meanwhile: the update has said so.
    if (!found) return;
    rereadStandingOn(id);
}

void TDP_cenik2::Pehledpohybttopolokycenku1Click() {
    const QString id = currentValue(QStringLiteral("ID")).trimmed();
    if (id.isEmpty()) return;
    // The movements window can change the item's lines, so the list is re-read when it returns.
    ZobrazPohybyPolozky(database(), tx(), stred(), Akt_program.rok.toInt(), id, sklad(), this);
    rereadStandingOn(id);
}

void TDP_cenik2::VpisSN1Click() {
    const QString id = currentValue(QStringLiteral("ID")).trimmed();
    const auto& show = StockWindowHooks::get().showSerialNumbers;
    // Nothing happens until the documents module has set the hook, or when no row is current.
    if (id.isEmpty() || !show) return;
    // The centre comes from the row's own STRED, not from stred().
    show(database(), tx(), currentValue(QStringLiteral("STRED")).trimmed(), id, logic().dialogs());
}

void TDP_cenik2::VytvoenskupinzbodleprvnstiID1Click() {
    PriceListBrowse::Groups groups;
    try {
        // Pending work of the list's transaction is committed first, as in ZmenaID, before the
        // build runs.
        if (tx().isActive()) tx().commitRetaining();
        groups = PriceListBrowse(database(), stred(), sklad()).groupsByFirstPart();
    } catch (const db::Error& e) {
        logic().dialogs().error(e.message());
        return;
    }
    logic().dialogs().showMessage(QStringLiteral("Hotovo..."));
    // Groups that were cut are listed in a warning after the done message; with none, only the
    // message appears.
    if (!groups.cut.isEmpty())
        logic().dialogs().warning(PriceListBrowse::cutGroupsText(groups.cut));
    rereadStandingOn(currentValue(QStringLiteral("ID")).trimmed());
}

void TDP_cenik2::VytvoenskupindleprvnchXznakID1Click() {
    const auto& confirm = logic().env().confirmCode;
    // Without a confirmCode function, or without confirmation, nothing is deleted or built.
    if (!confirm || !confirm(QStringLiteral("Funkce VYTVOŘÍ všechny SKUPINY v této databázi - "
                                            "původní skupiny budou smazány\rBEZ MOŽNOSTI "
                                            "obnovení !!!")))
        return;
    const std::optional<QString> typed = askText(
        QStringLiteral("Počet znaků pro identifikaci skupiny"), QStringLiteral("Počet znaků (0=nic)"));
    if (!typed) return;
    bool number = false;
    // Non-numeric, zero or negative input stops silently: "3" goes on, while "0" or "abc" stop.
    // Values above kMaxGroupChars get a message instead.
    const int count = typed->trimmed().toInt(&number);
    if (!number || count <= 0) return;
    if (count > PriceListBrowse::kMaxGroupChars) {
        logic().dialogs().showMessage(QStringLiteral("Hodnota nad 8 není přípustná..."));
        return;
    }
    try {
        if (tx().isActive()) tx().commitRetaining();
        PriceListBrowse(database(), stred(), sklad()).groupsByLeadingChars(count);
    } catch (const db::Error& e) {
        logic().dialogs().error(e.message());
        return;
    }
    logic().dialogs().showMessage(QStringLiteral("Hotovo..."));
    rereadStandingOn(currentValue(QStringLiteral("ID")).trimmed());
}

bool TDP_cenik2::ZmenaID(const QString& oldId, const QString& newId, QString& message) {
    // The list's transaction holds no row of the item while the change runs in its own.
    if (tx().isActive()) tx().commitRetaining();
    return PriceListBrowse(database(), stred(), sklad()).ZmenaID(oldId, newId, message);
}

void TDP_cenik2::ZmnaIDcenkovpoloky1Click() {
    const QString oldId = currentValue(QStringLiteral("ID")).trimmed();
    if (oldId.isEmpty()) return;
    const std::optional<QString> typed = askNewId();
    if (!typed) return;
    const QString newId = typed->trimmed();
    QString message;
    // message carries the outcome text, which is shown whether or not the change succeeded.
    const bool ok = ZmenaID(oldId, newId, message);
    if (!message.isEmpty()) logic().dialogs().showMessage(message);
    // On failure the list stands on the old ID again.
    rereadStandingOn(ok ? newId : oldId);
}

void TDP_cenik2::DoplnnchybjcchIDanzvzPOHYBnappohavriidatabze1Click() {
    int added = 0;
    try {
        if (tx().isActive()) tx().commitRetaining();
        added = PriceListBrowse(database(), stred(), sklad()).addMissingFromLines();
    } catch (const db::Error& e) {
        logic().dialogs().error(e.message());
        return;
    }
    // The count of added records is shown even when it is zero.
    logic().dialogs().showMessage(QStringLiteral("HOTOVO - přidáno %1 záznamů").arg(added));
    rereadStandingOn(currentValue(QStringLiteral("ID")).trimmed());
}

// This and the next two handlers only report that the function is locked and change nothing; their
// menu items are also hidden and disabled.
void TDP_cenik2::OdstranitzevechIDmezeryvetnDBpohyby1Click() {
    logic().dialogs().showMessage(QStringLiteral("Funkce je uzamčena"));
}

void TDP_cenik2::PopisPoznamky1Click() {
    logic().dialogs().showMessage(QStringLiteral("funkce je uzamčena ..."));
}

void TDP_cenik2::Odstrannposlednpomlkyzcenkuatakzpohybu1Click() {
    logic().dialogs().showMessage(QStringLiteral("funkce je uzamčena ..."));
}

void RegisterPriceListWindow(ModuleOpener& opener) {
    // The price list's own window edits its rows in the card, so new and edit are on.
    opener.setWindowClass(
        QStringLiteral("CEN"),
        [](ListWindowEnv env, const Tdatapohled& view, QWidget* owner) -> TDataPohled0* {
            // The window is created with the owner as parent. The movements window is registered
            // on the same opener right after.
            return new TDP_cenik2(std::move(env), view, owner);
        });
    RegisterStockMovementsWindow(opener);
}
