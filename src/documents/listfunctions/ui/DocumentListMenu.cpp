/*
 * Connects the "Funkce" menu of the document lists, and several report and window hooks, to
 * DocumentListFunctions. Register installs static hooks into TDP_doklady2, ListFunctions and
 * TZaznam1. Each menu handler then reads the current key or the marked keys from the list and
 * builds a fresh DocumentListFunctions through functionsOf. That object combines the list's
 * environment with the global program state. The list is reloaded or refreshed only when the
 * function reports a result. Each item added through addItem skips its handler while
 * BusyScope::refuse returns true for the list's dialogs.
 */
#include "documents/listfunctions/ui/DocumentListMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QMenu>

#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramState.h"
#include "core/text/Strings.h"
#include "documents/DocumentKinds.h"
#include "documents/lifecycle/ui/DocumentListWindow.h"
#include "documents/listfunctions/DocumentListFunctions.h"
#include "documents/listfunctions/DocumentTaxNote.h"
#include "documents/listfunctions/ui/THZ_doklady.h"
#include "documents/prices/LinePrices.h"
#include "documents/ui/TZaznam1.h"
#include "platform/db/Dataset.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/BusyScope.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/ListFunctions.h"
#include "shell/mainwindow/ui/TFmain.h"

namespace {

// Only a DocumentListWindow has marked rows. Any other list gives an empty list, and derive and
// the bulk change then do nothing.
QList<DocumentKey> marked(TDP_doklady2& list) {
    if (auto* w = qobject_cast<DocumentListWindow*>(&list)) return w->selectedKeys();
    return {};
}

std::optional<DocumentKey> current(TDP_doklady2& list) {
    // The result is empty when the current row has no document key, so every handler using it
    // returns without acting.
    return list.documentKey(list.currentRow());
}

std::optional<QString> ask(TDP_doklady2& list, const QString& caption, const QString& prompt,
                           const QString& proposal) {
    const auto& askText = list.logic().env().askText;
    // askText in the environment is optional. When it is unset, every prompt behaves as if the
    // user cancelled.
    return askText ? askText(caption, prompt, proposal) : std::nullopt;
}

QAction* addItem(QMenu& menu, TDP_doklady2& list, const char* name, const QString& caption,
                 void (*handler)(TDP_doklady2&)) {
    auto* a = menu.addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    // The list is the context object of the connection, so the connection ends when the list is
    // destroyed and the captured reference is not used afterwards.
    QObject::connect(a, &QAction::triggered, &list, [&list, handler] {
        if (!BusyScope::refuse(list.logic().dialogs())) handler(list);
    });
    return a;
}

}  // namespace

void DocumentListMenu::Register() {
    auto& hooks = TDP_doklady2::hooks();
    hooks.derive = &DocumentListMenu::derive;
    hooks.functions = &DocumentListMenu::addItems;
    hooks.beforePrint = [](TDP_doklady2& list) {
        if (const auto key = current(list)) functionsOf(list).setPrintRates(*key);
    };
    // A document's report shows its total discount (variables 99 and 100).
    ListFunctions::documentDiscount() = [](db::Database& firm, const QString& centre,
                                           const QString& kind, const QString& number) {
        // Each report call opens its own Report transaction, separate from the list's transaction.
        db::Transaction tx(firm, db::TxKind::Report);
        return LinePrices(firm, tx, DialogService::instance(), centre)
            .SlevaDokladuCelkem(kind, number);
    };
    // A tax document without VAT to a payer of another member state says why (variable 98).
    ListFunctions::documentNote() = [](db::Database& firm, const QString& centre,
                                       const QString& kind, const QString& number) {
        db::Transaction tx(firm, db::TxKind::Report);
        return DocumentTaxNote::read(firm, tx, centre, kind, number);
    };
    // "Kurz" of the header window reprices the lines in the document's own unit of work,
    // held until its save as the lines window's changes are.
    TZaznam1::repriceLines() = [](TZaznam1& window, const QString& kind, const QString& number,
                                  Decimal rate) {
        db::Dataset* header = window.dataset();
        if (!header) return;
        // The repricing runs on the header dataset's own database and transaction, so the line
        // changes stay uncommitted until the header is saved. STRED is read from the header each
        // time the hook runs.
        db::Savepoint::holdTried(
            header->database(), header->transaction(),
            [&firm = header->database(), &tx = header->transaction(), kind, number, rate,
             centre = header->field(QStringLiteral("STRED")).trimmed()] {
                LinePrices(firm, tx, DialogService::instance(), centre)
                    .PrepocitejCenyRadku(kind, number, {}, rate);
            });
    };
}

// A new Env is built on every call, so today, now, the user and the cost centre are taken when the
// menu item is used, not when the list opened.
DocumentListFunctions DocumentListMenu::functionsOf(TDP_doklady2& list) {
    const ListWindowEnv& env = list.logic().env();
    DocumentListFunctions::Env e;
    e.firm = env.firm;
    e.dialogs = &list.logic().dialogs();
    e.rates = &Obj_dph();
    e.centre = env.costCentre;
    e.warehouse = Akt_program.sklad;
    e.year = Akt_program.rok.toInt();
    e.today = QDate::currentDate();
    e.dueDays = Odbyt_params.Obvykla_splatnost;
    e.userName = env.userName;
    e.now = QDateTime::currentDateTime();
    e.roundingStep = Odbyt_zaokrouhleni;
    e.locks = DocumentListWindow::editLocks();
    e.userId = env.lockOwner();
    e.status = [](const QString& text) {
        if (Fmain) Fmain->ZobrazStatus(text);
    };
    e.log = [](const QString& text) {
        if (Fmain && Provadet_log) Fmain->PridejLog(text);
    };
    return DocumentListFunctions(e);
}

void DocumentListMenu::addItems(TDP_doklady2& list, QMenu& menu) {
    const QString kind = list.kind();
    QAction* spread =
        addItem(menu, list, "mnu_rozpustit", QStringLiteral("Rozpustit vedlejší přímé náklady"),
                &DocumentListMenu::mnu_rozpustitClick);
    // The item is created for every kind but is shown only on PS and PRP lists.
    spread->setVisible(kind == u"PS" || kind == u"PRP");
    addItem(menu, list, "HromadnZmnyvdokladech1", QStringLiteral("&Hromadné Změny v dokladech"),
            &DocumentListMenu::HromadnZmnyvdokladech1Click);
    QMenu* helpers = menu.addMenu(QStringLiteral("Pomocné funkce"));
    helpers->setObjectName(QStringLiteral("Pomocnfunkce1"));
    addItem(*helpers, list, "Peslovatdoklad1", QStringLiteral("Přečíslovat doklad"),
            &DocumentListMenu::Peslovatdoklad1Click);
    addItem(*helpers, list, "Provstaktualizacipotumstsladokladuna7mst1",
            QStringLiteral("Zvýšit počet míst čísel dokladové řady /např. 7 míst/"),
            &DocumentListMenu::Provstaktualizacipotumstsladokladuna7mst1Click);
    addItem(*helpers, list, "Snenpotumstdtto1", QStringLiteral("Snížení počtu míst dtto"),
            &DocumentListMenu::Snenpotumstdtto1Click);
}

void DocumentListMenu::derive(TDP_doklady2& list, const QString& target) {
    const QList<DocumentKey> sources = marked(list);
    if (sources.isEmpty()) return;
    // An empty result means nothing was derived, so the list is not reloaded.
    if (functionsOf(list).derive(target, sources).isEmpty()) return;
    // An invoice's number is written back on its source row.
    if (target == u"VFA" || target == u"PFA") list.Nacti_data();
}

void DocumentListMenu::mnu_rozpustitClick(TDP_doklady2& list) {
    if (const auto key = current(list)) {
        // When the function returns true, only the current row is refreshed, not the whole list.
        if (functionsOf(list).rozpustit(*key)) list.logic().refreshRow(list.currentRow());
    }
}

void DocumentListMenu::Peslovatdoklad1Click(TDP_doklady2& list) {
    const auto key = current(list);
    if (!key) return;
    // The prompt proposes no number. Cancelling leaves the document untouched, and the list
    // reloads only when renumber reports success.
    const auto answer = ask(list, QStringLiteral("Zvolte nové číslo dokladu"),
                            QStringLiteral("Nové číslo dokladu (např. 400001)"), QString());
    if (!answer) return;
    if (functionsOf(list).renumber(*key, *answer)) list.Nacti_data();
}

namespace {

// Shows the intro, asks for a width and applies widen or narrow to every key of the list. After
// that the counter is incremented and the list reloaded.
void changeWidth(TDP_doklady2& list, const QString& intro, const QString& proposal, bool widen) {
    DialogService& dialogs = list.logic().dialogs();
    dialogs.showMessage(intro);
    const auto answer = ask(list, QStringLiteral("Vložte počet cílových míst"),
                            QStringLiteral("Počet míst"), proposal);
    if (!answer) return;
    // An answer that is not a number falls back to the proposal: "abc" with the proposal "7" gives
    // 7.
    const int width = TextToIntDef(*answer, proposal.toInt());
    DocumentListFunctions functions = DocumentListMenu::functionsOf(list);
    // Every row of the list as it runs (its filter applied), from the first to the last.
    QList<DocumentKey> keys;
    const QStringList keyFields{QStringLiteral("STRED"), QStringLiteral("DOKLAD_TYP"),
                                QStringLiteral("CISLO_DOKLADU")};
    for (const QVector<db::Value>& k : list.logic().listValues(keyFields))
        keys << DocumentKey{k[0].trimmed(), k[1].trimmed(), k[2].trimmed()};
    const int changed = widen ? functions.widen(keys, width) : functions.narrow(keys, width);
    // Zero changed documents still refresh the list; only a negative result skips the counter and
    // the reload.
    if (changed >= 0) {
        list.logic().incrementCounter();
        list.Nacti_data();
    }
}

}  // namespace

void DocumentListMenu::Provstaktualizacipotumstsladokladuna7mst1Click(TDP_doklady2& list) {
    changeWidth(
        list,
        QStringLiteral("Funkce provede doplnění úvodních bezvýznamových nul před čísla dokladů"),
        QStringLiteral("7"), true);
}

void DocumentListMenu::Snenpotumstdtto1Click(TDP_doklady2& list) {
    changeWidth(
        list, QStringLiteral("Funkce provede výmaz úvodních bezvýznamových nul před čísla dokladů"),
        QStringLiteral("6"), false);
}

std::function<bool(THZ_doklady&)>& DocumentListMenu::showBulkDialog() {
    static std::function<bool(THZ_doklady&)> show = [](THZ_doklady& d) {
        // By default the dialog is shown modally, and only OK counts as true.
        return d.exec() == QDialog::Accepted;
    };
    return show;
}

void DocumentListMenu::HromadnZmnyvdokladech1Click(TDP_doklady2& list) {
    THZ_doklady dialog(&list);
    // Cancel, or OK with no box ticked, ends here without any database work.
    if (!showBulkDialog()(dialog) || !dialog.anyTicked()) return;
    const auto& confirm = list.logic().env().confirmCode;
    // Box 10 (DUZP) needs an explicit confirmation. When confirmCode is missing, that counts as a
    // refusal: only box 10 is unticked and the other ticked changes still go ahead.
    if (dialog.box(10)->isChecked() &&
        !(confirm && confirm(QStringLiteral("Funkce Změní DUZP u označených dokladů na zvolenou "
                                            "hodnotu.\rTo může mít škodlivé následky na data!"))))
        dialog.untickTaxDate();
    const BulkDocumentChanges::Changes changes = BulkDocumentChanges::changesOf(dialog.inputs());
    // For example, if DUZP was the only ticked box and confirmation was refused, changesOf yields
    // no change and nothing runs.
    if (!changes.any()) return;
    // The changes are applied to the marked rows only. The counter and the reload follow only when
    // bulkChange returns true.
    if (functionsOf(list).bulkChange(marked(list), changes)) {
        list.logic().incrementCounter();
        list.Nacti_data();
    }
}
