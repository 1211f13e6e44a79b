/*
 * The document list window. New and edited documents go through a DocumentEdit and the kind's
 * record window, which saves while it is still open. Delete, close, open and mark-paid go through
 * DocumentLifeCycle on the marked rows or the current row, and the list is read again afterwards.
 * The record window display, cash calculator, text prompt and lock table are function-local
 * statics returned by reference, so assigning one changes every later call.
 * RegisterDocumentLifeCycle sets this class as the list window of every document kind and fills
 * the TDP_doklady2 and TZaznam1 hooks.
 */
#include "documents/lifecycle/ui/DocumentListWindow.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "core/catalogue/TZamek.h"
#include "core/login/SazbyDPH.h"
#include "core/login/Tobj_dph.h"
#include "core/startup/ProgramState.h"
#include "documents/DocumentKinds.h"
#include "documents/lifecycle/ui/TDVratka.h"
#include "documents/lines/ui/TDSpecifikace.h"
#include "documents/ui/TZaznam2.h"
#include "documents/ui/TZaznam3.h"
#include "documents/ui/TZaznam_PRP.h"
#include "documents/ui/TZaznam_PRV.h"
#include "documents/ui/TZaznam_pro.h"
#include "documents/ui/Tzaznam_MAL.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/TextInputDialog.h"
#include "shell/list/RecordWindowLogic.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/mainwindow/ui/TFmain.h"

namespace {

// The stock kinds PS and DL share the TZaznam3 record window.
const QStringList kStockKinds{QStringLiteral("PS"), QStringLiteral("DL")};

// Any code not matched here gets TZaznam2.
std::unique_ptr<TZaznam1> recordWindowOf(const QString& code, DocumentHeaderLogic::Env env,
                                         QWidget* parent) {
    if (code == u"PRO") return std::make_unique<TZaznam_pro>(std::move(env), parent);
    if (code == u"MAL") return std::make_unique<Tzaznam_MAL>(std::move(env), parent);
    if (code == u"PRP") return std::make_unique<TZaznam_PRP>(std::move(env), parent);
    if (code == u"PRV") return std::make_unique<TZaznam_PRV>(std::move(env), parent);
    if (kStockKinds.contains(code)) return std::make_unique<TZaznam3>(std::move(env), parent);
    return std::make_unique<TZaznam2>(std::move(env), parent);
}

}  // namespace

std::unique_ptr<TZaznam1> CreateRecordWindow(const QString& kind, DocumentHeaderLogic::Env env,
                                             QWidget* parent) {
    const DocumentKind* k = FindDocumentKind(kind);
    // An unknown kind, or one without a record window, yields nullptr; EditujDoklad then cancels
    // the edit.
    if (!k || k->recordWindow.isEmpty()) return nullptr;
    std::unique_ptr<TZaznam1> window = recordWindowOf(k->code, std::move(env), parent);
    // The window is named as the kind's record window (its class without the leading "T"):
    // the firm profile's section for its labels.
    window->setObjectName(k->recordWindow.mid(1));
    return window;
}

// The default shows the window on the header with editRow. Its result is whether the user
// accepted.
std::function<bool(TZaznam1&, db::Dataset&)>& DocumentListWindow::showRecordWindow() {
    static std::function<bool(TZaznam1&, db::Dataset&)> show =
        [](TZaznam1& window, db::Dataset& header) { return window.editRow(header); };
    return show;
}

std::function<void(Decimal, Decimal)>& DocumentListWindow::showCalculator() {
    static std::function<void(Decimal, Decimal)> show = [](Decimal amount, Decimal card) {
        TDVratka dialog;
        dialog.prepare(amount, card);
        dialog.exec();
    };
    return show;
}

std::function<std::optional<QString>(const QString&, const QString&, const QString&)>&
DocumentListWindow::askText() {
    static std::function<std::optional<QString>(const QString&, const QString&, const QString&)>
        ask = [](const QString& caption, const QString& prompt, const QString& proposal) {
            return AskTextInput(nullptr, caption, prompt, proposal);
        };
    return ask;
}

// A settable slot for the lock table. editLocks uses it when set, else the main window's table,
// else null, meaning no document is locked.
TZamek*& DocumentListWindow::locks() {
    static TZamek* locks = nullptr;
    return locks;
}

TZamek* DocumentListWindow::editLocks() { return locks() ? locks() : (Fmain ? Fmain->zamek() : nullptr); }

QString DocumentListWindow::copiesFolder() {
    // exedir is joined to the folder name with no separator added.
    return Akt_program.exedir + QStringLiteral("smazane_doklady");
}

DocumentListWindow::DocumentListWindow(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDP_doklady2(std::move(env), view, parent) {
    QMenu* menu = functionsMenu();
    // "Další" carries the new document of another year as its popup.
    if (QPushButton* next = button(QStringLiteral("bt_dalsi"))) {
        // The popup is a child of the button and ends with it. The right-click handler below opens
        // it at the clicked point.
        auto* popup = new QMenu(next);
        popup->setObjectName(QStringLiteral("PopupMenu_dalsi"));
        popup->addAction(QStringLiteral("Doklad k jinému roku"), this,
                         &DocumentListWindow::Dokladkjinemuroku1Click)
            ->setObjectName(QStringLiteral("Dokladkjinemuroku1"));
        next->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(next, &QWidget::customContextMenuRequested, popup,
                [next, popup](const QPoint& at) { popup->popup(next->mapToGlobal(at)); });
    }
    // An existing helpers submenu is reused. A new one gets the same object name, so later lookups
    // find it either way.
    QMenu* helpers = menu->findChild<QMenu*>(QStringLiteral("Pomocnfunkce1"));
    if (!helpers) {
        helpers = menu->addMenu(QStringLiteral("Pomocné funkce"));
        helpers->setObjectName(QStringLiteral("Pomocnfunkce1"));
    }
    helpers->addAction(QStringLiteral("Odemknout doklad"), this,
                       &DocumentListWindow::Odemknoutdoklad1Click)
        ->setObjectName(QStringLiteral("Odemknoutdoklad1"));
    helpers->addAction(QStringLiteral("Uzamknout doklad"), this,
                       &DocumentListWindow::Uzamknoutdoklad1Click)
        ->setObjectName(QStringLiteral("Uzamknoutdoklad1"));
    menu->addAction(QStringLiteral("Nastavit doklad jako uhrazený #"), this,
                    &DocumentListWindow::Nastavitdokladjakouhrazen1Click)
        ->setObjectName(QStringLiteral("Nastavitdokladjakouhrazen1"));
    arrangeFunctions();
}

// Builds the edit's environment from the list's env and the program globals. askText is copied as
// it is now, so a later reassignment does not reach this edit.
DocumentEdit::Env DocumentListWindow::editEnv() {
    const ListWindowEnv& env = logic().env();
    DocumentEdit::Env e;
    e.firm = env.firm;
    e.system = env.system;
    e.locks = editLocks();
    e.dialogs = &logic().dialogs();
    e.rates = &Obj_dph();
    e.stred = env.costCentre;
    e.sklad = Akt_program.sklad;
    e.userId = env.lockOwner();
    e.userName = env.userName;
    e.year = Akt_program.rok.toInt();
    e.usualDueDays = Odbyt_params.Obvykla_splatnost;
    e.rateVFA = Odbyt_params.Sazba_DPH_VFA;
    e.ratePFA = Odbyt_params.Sazba_DPH_PFA;
    e.askText = askText();
    return e;
}

DocumentHeaderLogic::Env DocumentListWindow::headerEnv(db::Transaction& tx) {
    const ListWindowEnv& env = logic().env();
    // Aggregate initialisation: the values must stay in DocumentHeaderLogic::Env's field order.
    // The header works in the edit's own transaction.
    return {env.firm,       env.system,        &tx,          &Obj_dph(),
            env.costCentre, Akt_program.firma, env.userName, Odbyt_zaokrouhleni};
}

bool DocumentListWindow::EditujDoklad(DocumentEdit& edit) {
    auto window = CreateRecordWindow(edit.key().kind, headerEnv(edit.tx()), this);
    if (!window) {
        edit.cancel();
        return false;
    }
    window->SetDatapohled(Datapohled());
    window->logic().setNew(edit.isNew());
    window->Klic_zamku = edit.lockKey();
    window->setLocks(editEnv().locks);
    // The preset rate is a static shared by all line windows. It is set just for this window and
    // cleared right after it closes.
    TDSpecifikace::PredvolenaSazbaDPH = edit.presetRate();
    // The save runs while the window is open: when it fails, the window stays on the same
    // edit with the reason, and nothing the user typed is lost.
    std::optional<DocumentEdit::Saved> done;
    // edit and done are captured by reference; this is valid because the window is shown and ends
    // inside this function. Database and missing-rate errors are shown and return false, so the
    // window stays open. Other exceptions pass through.
    window->saveWork = [this, &edit, &done] {
        try {
            done = edit.save();
            return true;
        } catch (const db::Error& e) {
            logic().dialogs().error(RecordWindowLogic::errorText(e));
        } catch (const Tobj_dph::MissingRate&) {
            logic().dialogs().showMessage(Tobj_dph::MissingRate::text());
        }
        return false;
    };
    // A window accepted without a successful save (done still empty) counts as not saved.
    const bool saved = showRecordWindow()(*window, edit.header()) && done;
    TDSpecifikace::PredvolenaSazbaDPH.clear();
    if (!saved) {
        edit.cancel();
        return false;
    }
    // The cash calculator is shown only when the save asked for it, with the saved amount and card
    // part.
    if (done->cashCalculator) showCalculator()(done->amount, done->card);
    return true;
}

void DocumentListWindow::relocate(const DocumentKey& key) {
    logic().incrementCounter();
    // The kind is padded with spaces to three characters, as in the list key; for example "PS"
    // becomes "PS ".
    const QVector<db::Value> k{key.stred, key.kind.leftJustified(3), key.number};
    setCurrentRow(logic().reopenAt(k));
    logic().readCounter();
}

bool DocumentListWindow::newDocument(int year) {
    const int before = currentRow();
    bool saved = false;
    DocumentKey key;
    try {
        NastavSazbyDPHDokladu(QString(), QDate::currentDate());
        DocumentEdit edit(editEnv());
        // When no header can be created, this returns false at once and leaves the current row as
        // it is.
        if (!edit.ZalozHlavickuDokladu(kind(), year)) return false;
        key = edit.key();
        saved = EditujDoklad(edit);
    } catch (const db::Error& e) {
        logic().dialogs().error(RecordWindowLogic::errorText(e));
    } catch (const Tobj_dph::MissingRate&) {
        logic().dialogs().showMessage(Tobj_dph::MissingRate::text());
    }
    // A saved document becomes the current row after the list is reopened; otherwise the earlier
    // row is restored.
    if (saved)
        relocate(key);
    else
        setCurrentRow(before);
    return saved;
}

bool DocumentListWindow::editDocument() {
    const QList<int> rows{currentRow()};
    if (rows.front() < 0) return false;
    const auto found = documentKey(rows.front());
    if (!found) return false;
    const DocumentKey key = *found;
    // The key values are taken before the edit, so the row can be found again even if editing
    // changed it.
    const QVector<db::Value> k = logic().keyOf(rows.front());
    bool saved = false;
    try {
        DocumentEdit edit(editEnv());
        if (!edit.openExisting(key)) return false;
        saved = EditujDoklad(edit);
    } catch (const db::Error& e) {
        logic().dialogs().error(RecordWindowLogic::errorText(e));
    }
    // The edited document is read again alone; the list keeps its place.
    logic().incrementCounter();
    setCurrentRow(logic().afterRecordEdit(rows.front(), k, true));
    logic().readCounter();
    return saved;
}

QList<DocumentKey> DocumentListWindow::selectedKeys() {
    QList<int> rows = markedRows();
    // Marked rows take precedence; with none marked, the current row is used. Rows without a
    // document key are skipped.
    if (rows.isEmpty() && currentRow() >= 0) rows << currentRow();
    QList<DocumentKey> keys;
    for (int row : rows) {
        if (const auto key = documentKey(row)) keys << *key;
    }
    return keys;
}

void DocumentListWindow::bt_zrusitClick() {
    const QPushButton* b = button(QStringLiteral("bt_zrusit"));
    const QList<DocumentKey> keys = selectedKeys();
    // Nothing happens when the button is disabled or no document is selected.
    if ((b && !b->isEnabled()) || keys.isEmpty()) return;
    // A posted document is named before the question is asked.
    try {
        if (const QString refusal = DocumentLifeCycle(lifeCycleEnv()).deleteRefusal(keys);
            !refusal.isEmpty()) {
            logic().dialogs().showMessage(refusal);
            return;
        }
    } catch (const db::Error& e) {
        logic().dialogs().error(RecordWindowLogic::errorText(e));
        return;
    }
    // The question defaults to No. onSelected reads the selection again, and remove repeats its
    // checks per document.
    if (!logic().dialogs().ask(QStringLiteral("Opravdu smazat tento záznam/tyto záznamy ?"),
                               DialogButton::No))
        return;
    onSelected(
        [](DocumentLifeCycle& cycle, const QList<DocumentKey>& keys) { cycle.remove(keys); });
}

void DocumentListWindow::Dokladkjinemuroku1Click() {
    const auto answer = askText()(QStringLiteral("Doklad k jinému účetnímu roku"),
                                  QStringLiteral("Vložte ke kterému roku chcete vytvořit doklad"),
                                  QString::number(Akt_program.rok.toInt() - 1));
    // Cancel or an empty answer stops here. The proposal is the year before the current one.
    if (!answer || answer->trimmed().isEmpty()) return;
    const int year = answer->trimmed().toInt();
    const QPushButton* b = button(QStringLiteral("bt_dalsi"));
    // Text that does not convert gives 0, so for example "abc" stops here, like any year that is
    // not positive.
    if (year <= 0 || (b && !b->isEnabled())) return;
    // The base class's bt_dalsiClick runs first, then the new document is created for the chosen
    // year, then the mark is toggled.
    TDataPohled0::bt_dalsiClick();
    newDocument(year);
    toggleMark();
}

DocumentLifeCycle::Env DocumentListWindow::lifeCycleEnv() {
    // Positional: firm, dialogs, sklad, copies folder, supervisor, locks and user must stay in
    // DocumentLifeCycle::Env's field order.
    return {logic().env().firm,       &logic().dialogs(), Akt_program.sklad,        copiesFolder(),
            logic().env().supervisor, editLocks(),        logic().env().lockOwner()};
}

void DocumentListWindow::onSelected(
    const std::function<void(DocumentLifeCycle&, const QList<DocumentKey>&)>& action) {
    const QList<DocumentKey> keys = selectedKeys();
    try {
        DocumentLifeCycle cycle(lifeCycleEnv());
        // A database error aborts the action and is shown. The list is reloaded either way, so it
        // shows what was committed.
        action(cycle, keys);
    } catch (const db::Error& e) {
        logic().dialogs().error(RecordWindowLogic::errorText(e));
    }
    logic().incrementCounter();
    Nacti_data();
}

void DocumentListWindow::setClosed(bool closed) {
    onSelected([closed](DocumentLifeCycle& cycle, const QList<DocumentKey>& keys) {
        cycle.setClosed(keys, closed);
    });
}

void DocumentListWindow::Nastavitdokladjakouhrazen1Click() {
    onSelected(
        [](DocumentLifeCycle& cycle, const QList<DocumentKey>& keys) { cycle.markPaid(keys); });
    toggleMark();
}

void RegisterDocumentLifeCycle(ModuleOpener& opener) {
    // Every document kind code opens this list window class.
    for (const DocumentKind& kind : DocumentKinds())
        opener.setWindowClass(
            kind.code,
            [](ListWindowEnv env, const Tdatapohled& view, QWidget* owner) -> TDataPohled0* {
                return new DocumentListWindow(std::move(env), view, owner);
            });
    auto& hooks = TDP_doklady2::hooks();
    hooks.newDocument = [](TDP_doklady2& list) {
        // qobject_cast leaves list windows of other classes alone.
        if (auto* w = qobject_cast<DocumentListWindow*>(&list)) w->newDocument();
    };
    hooks.editDocument = [](TDP_doklady2& list) {
        if (auto* w = qobject_cast<DocumentListWindow*>(&list)) w->editDocument();
    };
    hooks.showLines = [](TDP_doklady2& list) {
        // The current row's document, also in the list of the whole firm (any kind and centre).
        const int row = list.currentRow();
        if (row < 0) return;
        const QVector<db::Value> k = list.logic().model().values(
            row, {QStringLiteral("STRED"), QStringLiteral("DOKLAD_TYP"),
                  QStringLiteral("CISLO_DOKLADU")});
        const DocumentKey key{k[0].trimmed(), k[1].trimmed(), k[2].trimmed()};
        if (key.kind.isEmpty() || key.number.isEmpty()) return;
        // The lines are shown read-only in a ReadList transaction of their own, which lasts as
        // long as this call.
        db::Transaction tx(*list.logic().env().firm, db::TxKind::ReadList);
        tx.start();
        TDSpecifikace window(*list.logic().env().firm, tx, key, false, &list);
        window.exec();
    };
    TZaznam1::linesWindow() = [](TZaznam1& header, bool readOnly) {
        db::Dataset* row = header.dataset();
        if (!row) return;
        // The lines use the header's own database and transaction, so they see the header as it is
        // being edited. They are editable unless readOnly is set.
        TDSpecifikace window(row->database(), row->transaction(),
                             {row->field(QStringLiteral("STRED")).trimmed(),
                              row->field(QStringLiteral("DOKLAD_TYP")).trimmed(),
                              row->field(QStringLiteral("CISLO_DOKLADU")).trimmed()},
                             !readOnly, &header);
        // The lines take the rates of the header as it is edited, not of another document
        // the session showed last; a date without rates is said when a line needs them.
        try {
            window.rates = DocumentRates::ofDocument(
                row->field(QStringLiteral("SAZBY_DPH")).trimmed(),
                row->field(QStringLiteral("DATUM_DPH")).toDate(), Obj_dph());
        } catch (const Tobj_dph::MissingRate&) {
        }
        window.exec();
    };
}
