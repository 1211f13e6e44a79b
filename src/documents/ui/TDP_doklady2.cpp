/*
 * Drives the document list window. The constructor makes the DocumentListLogic over the window's
 * list and fills the "Funkce" menu. After that, the button and menu handlers call the static Hooks
 * that other modules set, or fall back to the base list window and the built-in header window.
 * Hooks are read at each call and checked again in showEvent, so they may be set after the window
 * is built, and an action whose hook is empty stays disabled. Row keys are read from the list
 * model by field name, and changes made from the window flip the heartbeat mark.
 */
#include "documents/ui/TDP_doklady2.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardPaths>

#include <algorithm>
#include <iterator>

#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramState.h"
#include "documents/DocumentLines.h"
#include "documents/exchange/DocumentXmlExport.h"
#include "documents/payments/DocumentPaymentState.h"
#include "documents/ui/TZaznam1.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/RecordWindowLogic.h"

namespace {

// The derive items of the menu, by target kind.
struct DeriveItem {
    const char* target;
    const char* name;
    const char* caption;
};
// The position of each entry must match its action in deriveItems_, because deriveItem pairs the
// two lists by index.
const DeriveItem kDeriveItems[] = {
    {"DL", "New_DL", "Vytvoř dodací list (doklad DL) #"},
    {"DVF", "New_DVF", "Vytvoř dobropis VF (doklad DVF) #"},
    {"NAB", "new_nab", "Vytvoř Nabídku (doklad NAB) #"},
    {"VFA", "New_VFA", "Vytvoř Vydanou fakturu (doklad VFA) #"},
    {"PRO", "new_PRO", "Vytvoř Proforma fakturu (doklad PRO) #"},
    {"OBC", "new_obc", "Vytvoř objednávku cizí (doklad OBC) #"},
    {"PS", "New_PS", "Vytvoř Příjemku na sklad (doklad PS) #"},
    {"DPF", "New_DPF", "Vytvoř dobropis PF (doklad DPF) #"},
    {"PFA", "New_PFA", "Vytvoř Přijatou fakturu (doklad PFA) #"},
};

// Black, like any value not listed, gives {0, 0, 0}.
MainWindowServices::Rgb rgb(RowTextColour colour) {
    switch (colour) {
        case RowTextColour::Blue:
            return {0, 0, 255};
        case RowTextColour::Green:
            return {0, 128, 0};
        case RowTextColour::Red:
            return {255, 0, 0};
        case RowTextColour::Black:
            break;
    }
    return {0, 0, 0};
}

// The header window's environment combines the list's database, transaction, cost centre and user
// with the program-wide tax object, firm and sales rounding.
DocumentHeaderLogic::Env headerEnv(const ListWindowEnv& env) {
    return {env.firm,       env.system,        env.tx,       &Obj_dph(),
            env.costCentre, Akt_program.firma, env.userName, Odbyt_zaokrouhleni};
}

}  // namespace

TDP_doklady2::Hooks& TDP_doklady2::hooks() {
    static Hooks h;
    return h;
}

TDP_doklady2::TDP_doklady2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohled0(std::move(env), view, parent), documents_(logic(), Obj_dph()) {
    setObjectName(QStringLiteral("TDP_doklady2"));
    buildFunctions();
}

TDP_doklady2::~TDP_doklady2() = default;

// Returns nothing for a row outside the model, for fewer than three key values, or for a blank
// document number. Each key part is trimmed.
std::optional<DocumentKey> TDP_doklady2::documentKey(int row) {
    if (row < 0 || row >= logic().model().rowCount()) return std::nullopt;
    const QVector<db::Value> k = logic().model().values(
        row, {QStringLiteral("STRED"), QStringLiteral("DOKLAD_TYP"), QStringLiteral("CISLO_DOKLADU")});
    if (k.size() != 3 || k[2].trimmed().isEmpty()) return std::nullopt;
    return DocumentKey{k[0].trimmed(), k[1].trimmed(), k[2].trimmed()};
}

void TDP_doklady2::buildFunctions() {
    QMenu* menu = functionsMenu();
    // The new items go in front of the base's first item. When the menu is still empty, the null
    // pointer makes insertAction append them.
    QAction* before = menu->actions().value(0);
    const DocumentKind* k = documents_.documentKind();
    for (const DeriveItem& d : kDeriveItems) {
        auto* a = new QAction(QString::fromUtf8(d.caption), this);
        a->setObjectName(QString::fromLatin1(d.name));
        const QString target = QString::fromLatin1(d.target);
        // A derive item shows only when the list's kind lists that target among its derivations,
        // and it can be enabled only once the derive hook is set.
        a->setVisible(k && k->derives.contains(target));
        a->setEnabled(a->isVisible() && bool(hooks().derive));
        connect(a, &QAction::triggered, this, [this, target] {
            if (hooks().derive) hooks().derive(*this, target);
        });
        menu->insertAction(before, a);
        deriveItems_ << a;
    }
    Specifikace = new QAction(QStringLiteral("Zobraz specifikaci dokladu"), this);
    Specifikace->setObjectName(QStringLiteral("Specifikace"));
    Specifikace->setShortcut(QKeySequence(Qt::Key_F9));
    Specifikace->setShortcutContext(Qt::WindowShortcut);
    connect(Specifikace, &QAction::triggered, this, &TDP_doklady2::ZobrazSpecifikaciClick);
    // The action is also added to the window itself; otherwise F9 would act only while the menu is
    // open.
    QDialog::addAction(Specifikace);
    menu->insertAction(before, Specifikace);
    Soucet = new QAction(QStringLiteral("Součet označených"), this);
    Soucet->setObjectName(QStringLiteral("SoucetOznacenych"));
    connect(Soucet, &QAction::triggered, this, &TDP_doklady2::SoucetOznacenychClick);
    menu->insertAction(before, Soucet);
    QMenu* author = menu->addMenu(QStringLiteral("Autorské funkce"));
    author->setObjectName(QStringLiteral("Autorskfunkce1"));
    ExportXml = author->addAction(QStringLiteral("Export vybraných dokladů do XML"));
    ExportXml->setObjectName(QStringLiteral("ExportvybranchdokladdoXML1"));
    connect(ExportXml, &QAction::triggered, this, &TDP_doklady2::ExportvybranchdokladdoXML1Click);
    // Module functions are added before the sort, so arrangeFunctions also places their items by
    // object name.
    if (hooks().functions) hooks().functions(*this, *menu);
    arrangeFunctions();
}

void TDP_doklady2::arrangeFunctions() {
    // The order of the "Funkce" menu; what is not named keeps its place among the base's items.
    static const char* const order[] = {
        "mnu_rozpustit",          "Specifikace",
        "SoucetOznacenych",       "mnu_prepocetzbozi",
        "pepoettohotodokladusvpisem1", "Nastavitdokladjakouhrazen1",
        "HromadnZmnyvdokladech1", nullptr /* the base's items */,
        "Pomocnfunkce1",          "Autorskfunkce1"};
    // A submenu is ranked by its menu's object name. Derive items rank -1 and named items rank at
    // their position in order. Any other item ranks 7, the index of the null entry. Example:
    // "Specifikace" ranks 1, an unnamed base item 7 and "Autorskfunkce1" 9.
    const auto rank = [&](QAction* a) {
        const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
        if (deriveItems_.contains(a)) return -1;
        int base = 0;
        for (int i = 0; i < int(std::size(order)); ++i) {
            if (!order[i])
                base = i;
            else if (name == QLatin1String(order[i]))
                return i;
        }
        return base;
    };
    QMenu* menu = functionsMenu();
    QList<QAction*> actions = menu->actions();
    // A stable sort keeps the derive items and the base's items in their original order among
    // themselves.
    std::stable_sort(actions.begin(), actions.end(),
                     [&](QAction* a, QAction* b) { return rank(a) < rank(b); });
    // Each action is removed and appended again in sorted order, because QMenu has no way to
    // reorder actions in place.
    for (QAction* a : actions) menu->removeAction(a);
    menu->addActions(actions);
}

QAction* TDP_doklady2::deriveItem(const QString& target) const {
    for (int i = 0; i < deriveItems_.size(); ++i)
        if (QLatin1String(kDeriveItems[i].target) == target) return deriveItems_.at(i);
    return nullptr;
}

void TDP_doklady2::showEvent(QShowEvent* event) {
    // Only a show made by the program, not one by the window system, fills the years, and only
    // once per window. A database error is reported and not thrown.
    if (!event->spontaneous() && !yearChecked_) {
        yearChecked_ = true;
        try {
            documents_.fillYearsOnce();
        } catch (const db::Error& e) {
            logic().dialogs().error(e.message());
        }
    }
    TDataPohled0::showEvent(event);
    if (!event->spontaneous() && documents_.kind() == QLatin1String("MAL")) {
        // Retail sales print from the list and open at the newest sale.
        if (QPushButton* print = button(QStringLiteral("bt_Tisk"))) print->setEnabled(true);
        goToLastRow();
    }
    // The hooks are checked again at every show, because they may have been set after
    // buildFunctions ran.
    Specifikace->setEnabled(bool(hooks().showLines));
    for (QAction* a : deriveItems_) a->setEnabled(a->isVisible() && bool(hooks().derive));
    if (QPushButton* b = button(QStringLiteral("bt_dalsi")))
        b->setEnabled(b->isEnabled() && bool(hooks().newDocument));
}

void TDP_doklady2::ExportvybranchdokladdoXML1Click() {
    // Falls back to the current row when nothing is marked. The kind passed to the export comes
    // from the current row, or from the first marked row when there is no current row.
    QList<int> rows = markedRowsInMarkingOrder();
    if (rows.isEmpty() && currentRow() >= 0) rows << currentRow();
    if (rows.isEmpty()) return;
    QVector<DocumentKey> keys;
    for (const int row : rows) {
        const QVector<db::Value> key =
            logic().model().values(row, {QStringLiteral("STRED"), QStringLiteral("DOKLAD_TYP"),
                                         QStringLiteral("CISLO_DOKLADU")});
        keys.push_back({key[0].trimmed(), key[1].trimmed(), key[2].trimmed()});
    }
    const int current = currentRow() >= 0 ? currentRow() : rows.first();
    const QString kind = logic().model().value(current, QStringLiteral("DOKLAD_TYP")).trimmed();
    DocumentXmlExport(*logic().env().firm, logic().dialogs())
        .ExportDocuments(keys, kind,
                         QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                         QDateTime::currentDateTime());
}

void TDP_doklady2::toggleMark() {
    // The label alternates between the two faces each time it is called.
    heartbeat()->setText(heartbeat()->text() == QStringLiteral(":-)") ? QStringLiteral(";-o")
                                                                      : QStringLiteral(":-)"));
}

TZaznam1& TDP_doklady2::headerWindow() {
    // Created on first use and kept for the window's lifetime.
    if (!header_) header_ = std::make_unique<TZaznam1>(headerEnv(logic().env()), this);
    return *header_;
}

void TDP_doklady2::bt_TiskClick() {
    // A print hook that returns true replaces the base's printing altogether. Otherwise
    // beforePrint prepares the report variables and the base prints.
    if (hooks().print && hooks().print(*this)) return;
    if (hooks().beforePrint) hooks().beforePrint(*this);
    TDataPohled0::bt_TiskClick();
}

void TDP_doklady2::bt_dalsiClick() {
    const QPushButton* b = button(QStringLiteral("bt_dalsi"));
    // Nothing happens without the newDocument hook or while the button is disabled.
    if (!hooks().newDocument || (b && !b->isEnabled())) return;
    TDataPohled0::bt_dalsiClick();
    hooks().newDocument(*this);
    toggleMark();
}

void TDP_doklady2::bt_opravaClick() {
    const QPushButton* b = button(QStringLiteral("bt_oprava"));
    if ((b && !b->isEnabled()) || currentRow() < 0) return;
    // The plugged-in edit hook takes precedence. Without it, the header window is used, and only
    // for a list whose kind is known.
    if (hooks().editDocument) {
        TDataPohled0::bt_opravaClick();
        hooks().editDocument(*this);
        toggleMark();
        return;
    }
    if (!documents_.documentKind()) return;
    TDataPohled0::bt_opravaClick();
    editHeader();
}

bool TDP_doklady2::editHeader() {
    const int row = currentRow();
    if (row < 0) return false;
    // The header is selected with the untrimmed key values as the parameters K0 to K2.
    const QVector<db::Value> key = logic().model().values(
        row,
        {QStringLiteral("STRED"), QStringLiteral("DOKLAD_TYP"), QStringLiteral("CISLO_DOKLADU")});
    const DocumentKey document{key[0].trimmed(), key[1].trimmed(), key[2].trimmed()};
    const ListWindowEnv& env = logic().env();
    bool saved = false;
    try {
        db::Dataset header(*env.firm, *env.tx);
        header.setUpdateSql(
            db::UpdateSql::forTable(*env.firm, QStringLiteral("DOKLADY"),
                                    {QStringLiteral("STRED"), QStringLiteral("DOKLAD_TYP"),
                                     QStringLiteral("CISLO_DOKLADU"), QStringLiteral("ROK")}));
        header.setSelectSql(
            QStringLiteral("select * from DOKLADY where STRED = :K0 and "
                           "DOKLAD_TYP = :K1 and CISLO_DOKLADU = :K2"));
        for (int i = 0; i < 3; ++i) header.setParam(QStringLiteral("K%1").arg(i), key[i]);
        header.open();
        // A document that no longer exists returns at once, without refreshing the list.
        if (header.eof()) return false;
        header.edit();
        // The edit is one unit: the header the window posts is taken back unless the whole
        // save commits.
        std::optional<db::Savepoint> unit;
        // The savepoint is held in an optional so that the save callback, which captures it by
        // reference, can roll it back and replace it after a failed attempt.
        unit.emplace(*env.firm, *env.tx, QStringLiteral("HEADER_EDIT"));
        TZaznam1& window = headerWindow();
        window.SetDatapohled(Datapohled());
        window.saveWork = [&] {
            try {
                saveHeader(document, *unit);
                return true;
            } catch (const db::Error& e) {
                logic().dialogs().error(RecordWindowLogic::errorText(e));
            } catch (const Tobj_dph::MissingRate& e) {
                logic().dialogs().error(QString::fromUtf8(e.what()));
            }
            // Nothing of the failed save stays (the posted header holds no row while the
            // window is open); the window stays open on the edit, with what was typed.
            unit->rollback();
            // A fresh savepoint is set, and the header is put back into edit mode, so the user can
            // correct the input and save again within the same unit.
            unit.emplace(*env.firm, *env.tx, QStringLiteral("HEADER_EDIT"));
            if (header.state() == db::DatasetState::Browse) header.edit();
            return false;
        };
        saved = window.editRow(header);
        // The callback is cleared, since it captures locals of this call.
        window.saveWork = {};
        if (!saved) {
            // A cancelled edit drops its line changes and takes back what a failed save posted.
            env.tx->takeHeldWrites();
            unit->rollback();
        }
    } catch (const db::Error& e) {
        logic().dialogs().error(RecordWindowLogic::errorText(e));
    }
    startTimer1();
    // Only the edited row is read again; the list keeps its place.
    logic().refreshRow(row);
    logic().readCounter();
    // Keeps the cursor in range when the refreshed row has vanished. Example: row 5 when 5 rows
    // remain gives row 4.
    setCurrentRow(std::min(row, logic().model().rowCount() - 1));
    if (saved) toggleMark();
    return saved;
}

void TDP_doklady2::saveHeader(const DocumentKey& document, db::Savepoint& unit) {
    // The line changes held by the lines window go in with the posted header, and the saved
    // header's partner, date, job and stock flags go into its lines, all or nothing: when a
    // step fails, nothing of the save stays and the line changes are held again.
    const ListWindowEnv& env = logic().env();
    // The callback pushes the header into its lines, then updates the paid state, then releases
    // the outer unit. The unit is released only when both earlier steps succeed, so a throw leaves
    // it for editHeader's rollback.
    db::Savepoint::saveWithHeld(
        *env.firm, *env.tx, QStringLiteral("HEADER_SAVE"),
        [&] {
            DocumentLines(*env.firm, *env.tx, logic().dialogs(), env.costCentre)
                .pushHeader(kind(), document.number, Obj_dph());
            DocumentPaymentState::updateSaved(*env.firm, *env.tx, document);
            unit.release();
        },
        true);
}

QString TDP_doklady2::Zvolit_ID_pro_kopii_automat() {
    try {
        // The next number for the program's current year; an empty string after a database error,
        // which is reported.
        return documents_.nextNumber(Akt_program.rok.toInt());
    } catch (const db::Error& e) {
        logic().dialogs().error(e.message());
        return {};
    }
}

QString TDP_doklady2::insertCopy(const QString& id,
                                 const std::function<void(const QString& id)>& insert) {
    return documents_.insertUnderNextNumber(Akt_program.rok.toInt(), insert, id);
}

void TDP_doklady2::Kopie_detailu(const QString& oldId, const QString& newId) {
    // The posted row is written again from the same snapshot as the lines: another
    // workstation's save or delete since the row was read does not split the copy.
    documents_.copyDocument(oldId, newId);
}

void TDP_doklady2::BT_kopieClick() {
    const QPushButton* b = button(QStringLiteral("BT_kopie"));
    if ((b && !b->isEnabled()) || !documents_.documentKind()) return;
    TDataPohled0::BT_kopieClick();
    startTimer1();
}

bool TDP_doklady2::Kopie_zaznamu() {
    // The mark flips only when the base reports that the copy was made.
    const bool copied = TDataPohled0::Kopie_zaznamu();
    if (copied) toggleMark();
    return copied;
}

void TDP_doklady2::After_kopie_zmeny(const QString& newId) {
    // The copy is a new document of today, not closed or posted, with its source's amounts,
    // paid as the payments naming its number give, with its stock; a failure here takes the
    // whole copy back.
    const QDateTime now = QDateTime::currentDateTime();
    // The values passed are today's date, the usual due period, the user, the current time, the
    // program's year and its stock.
    documents_.afterCopy(newId, {now.date(), Odbyt_params.Obvykla_splatnost, logic().env().userName,
                                 now, Akt_program.rok.toInt(), Akt_program.sklad});
}

void TDP_doklady2::afterRowsImported() { documents_.afterRowsImported(); }

void TDP_doklady2::Barvy_radku(int row, MainWindowServices::CellColours& colours) {
    // Colours are applied only in display scheme 0; other schemes keep the base's colours.
    if (schema() != 0) return;
    colours.text = rgb(documents_.rowColour(row));
}

void TDP_doklady2::SoucetOznacenychClick() {
    QList<int> rows = markedRows();
    // With nothing marked and no current row, the sums are computed over an empty list.
    if (rows.isEmpty() && currentRow() >= 0) rows << currentRow();
    logic().dialogs().showMessage(documents_.controlSums(rows));
}

void TDP_doklady2::ZobrazSpecifikaciClick() {
    if (hooks().showLines && currentRow() >= 0) hooks().showLines(*this);
}

bool TDP_doklady2::ZmenitPole(const QString& column, const db::Value& value) {
    try {
        // The mark flips whether or not the logic kept the change; it is skipped only when a
        // database error is thrown.
        const bool kept = documents_.ZmenitPole(currentRow(), column, value);
        toggleMark();
        return kept;
    } catch (const db::Error& e) {
        logic().dialogs().error(e.message());
        return false;
    }
}
