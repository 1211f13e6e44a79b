/*
 * Runs the posting window over the current user's rows in POM_DENIK. refresh reloads the rows into
 * a read-only grid ordered by AIC, then Spocitej_soucty shows the MD and DAL totals taken from
 * JournalPosting. Buttons and shortcuts call posting_ to propose, delete, clear, pull back or post
 * rows, and refresh the grid after each call. Row edits go through editRow: it opens one
 * transaction, hands the row to the Tzaz_denik record window, and commits only from that window's
 * saveWork callback. The document picker and the protocol display are static function objects that
 * tests can replace. Protocol lines pile up in protocol_, and each display shows the whole list.
 */
#include "books_double/ui/TFUctovaniDenik.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include "books_double/LedgerRules.h"
#include "books_double/ui/THZ_denik.h"
#include "books_double/ui/Tzaz_denik.h"
#include "core/dialogs/ui/TRTF_tisk.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/ListRules.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/masterdata/RecordRow.h"

namespace {

// The order matters. The list is also the select list in refresh, kAmountColumn points at CASTKA,
// and several methods read the row key from the last column, so AIC must stay last.
const QStringList kColumns{QStringLiteral("DATUM"),    QStringLiteral("CISLO_DOKLADU"),
                           QStringLiteral("POPIS"),    QStringLiteral("CASTKA"),
                           QStringLiteral("UCET_MD"),  QStringLiteral("UCET_DAL"),
                           QStringLiteral("SYMBOL"),   QStringLiteral("STRED"),
                           QStringLiteral("DSTRED"),   QStringLiteral("ZAKAZKA"),
                           QStringLiteral("AIC")};
// CASTKA, shown as the books show amounts.
constexpr int kAmountColumn = 3;

// The list of documents to post in its pick mode: the marked rows, or the current one.
QList<PostingDocumentKey> pickFromList(db::Database&, const QString&, QWidget*) {
    ModuleOpener* opener = ModuleOpener::program();
    if (!opener) return {};
    QList<PostingDocumentKey> keys;
    for (const QString& line : opener->pickSeveral(QStringLiteral("Dokl_zauc"))) {
        const QStringList values = ListRules::decodePick(line);
        if (values.size() == 3) keys.append({values[0], values[1], values[2]});
    }
    return keys;
}

}  // namespace

// A function-local static: whatever a test assigns stays in force for the rest of the run.
TFUctovaniDenik::Picker& TFUctovaniDenik::pickDocuments() {
    static Picker picker = pickFromList;
    return picker;
}

std::function<void(const QStringList&)>& TFUctovaniDenik::showProtocol() {
    static std::function<void(const QStringList&)> show = [](const QStringList& lines) {
        TRTF_tisk::present(lines, PrintOrientation::Portrait);
    };
    return show;
}

// The QPointer turns null when the window is deleted elsewhere, so a new window is built on the
// next call. madeWith compares the address of the DialogService instance.
TFUctovaniDenik& TFUctovaniDenik::shared(db::Database& firm, const QString& user) {
    static QPointer<TFUctovaniDenik> window;
    static const DialogService* madeWith = nullptr;
    // A window made for another database, user or message service is not reused: its posting
    // speaks through the service it was made with.
    if (window && (&window->firm_ != &firm || window->posting_.user() != user ||
                   madeWith != &DialogService::instance()))
        delete window;
    if (!window) {
        window = new TFUctovaniDenik(firm, user);
        madeWith = &DialogService::instance();
    }
    return *window;
}

TFUctovaniDenik::TFUctovaniDenik(db::Database& firm, const QString& user, QWidget* parent)
    : QDialog(parent), firm_(firm), record_(new Tzaz_denik(firm, this)),
      posting_(firm, DialogService::instance(), user) {
    setObjectName(QStringLiteral("TFUctovaniDenik"));
    setWindowTitle(QStringLiteral("Účtování do deníku"));
    auto* all = new QVBoxLayout(this);
    grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setColumnCount(int(kColumns.size()));
    QStringList captions = kColumns;
    // Only the first two captions are replaced; the other columns show their column names as
    // headers.
    captions[0] = QStringLiteral("Datum");
    captions[1] = QStringLiteral("Číslo dokladu");
    grid->setHorizontalHeaderLabels(captions);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The bulk-change action is reachable only from the grid's context menu, because
    // ActionsContextMenu lists the actions added to the grid.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* bulk = new QAction(QStringLiteral("Hromadné změny v \"Účtování do deníku\""), grid);
    bulk->setObjectName(QStringLiteral("Hromadnezmeny1"));
    connect(bulk, &QAction::triggered, this, &TFUctovaniDenik::HromadnezmenyClick);
    grid->addAction(bulk);
    all->addWidget(grid);
    auto* sums = new QHBoxLayout;
    lb_md = new QLabel(this);
    lb_dal = new QLabel(this);
    sums->addWidget(new QLabel(QStringLiteral("MD = "), this));
    sums->addWidget(lb_md);
    sums->addWidget(new QLabel(QStringLiteral("DAL = "), this));
    sums->addWidget(lb_dal);
    sums->addStretch();
    all->addLayout(sums);
    auto* buttons = new QHBoxLayout;
    auto button = [&](QPushButton*& b, const QString& caption, const char* name) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(bt_dalsi, QStringLiteral("&Další (F4)"), "bt_dalsi");
    button(bt_oprava, QStringLiteral("&Oprava"), "bt_oprava");
    button(bt_kopie, QStringLiteral("&Kopie (F5)"), "bt_kopie");
    button(bt_vlozit, QStringLiteral("&Vložit"), "bt_vlozit");
    button(bt_doklady, QStringLiteral("Do&klady"), "bt_doklady");
    button(bt_smazat, QStringLiteral("Sma&zat"), "bt_smazat");
    button(bt_init, QStringLiteral("&Init"), "bt_init");
    button(bt_zauctovat, QStringLiteral("-> DENÍK (F10)"), "bt_zauctovat");
    button(bt_zavrit, QStringLiteral("Zavřít (Esc)"), "bt_zavrit");
    all->addLayout(buttons);
    connect(bt_doklady, &QPushButton::clicked, this, &TFUctovaniDenik::bt_dokladyClick);
    connect(bt_dalsi, &QPushButton::clicked, this, &TFUctovaniDenik::bt_dalsiClick);
    connect(bt_oprava, &QPushButton::clicked, this, &TFUctovaniDenik::bt_opravaClick);
    connect(bt_kopie, &QPushButton::clicked, this, &TFUctovaniDenik::bt_kopieClick);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { bt_opravaClick(); });
    // F4, F5 and F10 are window-wide shortcuts and call the same slots as their buttons.
    auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(f4, &QShortcut::activated, this, &TFUctovaniDenik::bt_dalsiClick);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &TFUctovaniDenik::bt_kopieClick);
    connect(bt_smazat, &QPushButton::clicked, this, &TFUctovaniDenik::bt_smazatClick);
    connect(bt_init, &QPushButton::clicked, this, &TFUctovaniDenik::bt_initClick);
    connect(bt_zauctovat, &QPushButton::clicked, this, &TFUctovaniDenik::bt_zauctovatClick);
    connect(bt_zavrit, &QPushButton::clicked, this, &QDialog::reject);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, &TFUctovaniDenik::bt_zauctovatClick);
    resize(900, 500);
    // Loads the grid and totals at once, so a newly built window is never shown empty.
    refresh();
}

void TFUctovaniDenik::refresh() {
    // The current row is restored after the reload, clamped to the new row count: row 7 with 5
    // rows left becomes row 4, and no current row (-1) becomes row 0.
    const int current = grid->currentRow();
    grid->setRowCount(0);
    try {
        // The rows are read inside a report transaction that is committed once the query is
        // closed.
        db::Transaction tx(firm_, db::TxKind::Report);
        db::Query q(firm_, tx);
        q.setSql(QStringLiteral("select %1 from POM_DENIK where ID_UZIVATEL = :U order by AIC")
                     .arg(kColumns.join(QStringLiteral(", "))));
        q.setParam(QStringLiteral("U"), posting_.user());
        q.execute();
        while (q.next()) {
            const int r = grid->rowCount();
            grid->insertRow(r);
            // CASTKA is formatted with LedgerRules::amountText unless it is null. Every other
            // value, and a null amount, is shown as trimmed text.
            for (int c = 0; c < kColumns.size(); ++c)
                grid->setItem(r, c, new QTableWidgetItem(c == kAmountColumn && !q.value(c).isNull()
                                                             ? LedgerRules::amountText(q.value(c).toDecimal())
                                                             : q.value(c).trimmed()));
        }
        q.close();
        tx.commit();
    } catch (const db::Error& e) {
        // After a database error the grid keeps the rows read so far, and the totals below are
        // still recomputed.
        DialogService::instance().error(e.message());
    }
    if (grid->rowCount() > 0) grid->setCurrentCell(std::clamp(current, 0, grid->rowCount() - 1), 0);
    Spocitej_soucty();
}

void TFUctovaniDenik::Spocitej_soucty() {
    // The totals come from posting_, not from the grid, so they do not depend on what refresh
    // managed to read.
    Decimal md, dal;
    posting_.totals(md, dal);
    lb_md->setText(LedgerRules::amountText(md));
    lb_dal->setText(LedgerRules::amountText(dal));
    QPalette palette = this->palette();
    // Starts again from the window palette each time, so labels made red by an earlier call return
    // to normal once the difference is back within Decimal::fromRaw(1000).
    if ((md - dal).abs() > Decimal::fromRaw(1000))
        palette.setColor(QPalette::WindowText, Qt::red);
    lb_md->setPalette(palette);
    lb_dal->setPalette(palette);
}

void TFUctovaniDenik::bt_dokladyClick() {
    const QList<PostingDocumentKey> picked = pickDocuments()(firm_, posting_.user(), this);
    // An empty pick is a cancel, and nothing changes.
    if (picked.isEmpty()) return;
    QStringList skipped;
    posting_.propose(picked, &skipped);
    refresh();
    if (grid->rowCount() > 0) grid->setCurrentCell(grid->rowCount() - 1, 0);
    // Skipped documents are added to the protocol, and the whole protocol is shown; a run with
    // nothing skipped shows nothing.
    if (skipped.isEmpty()) return;
    protocol_ += skipped;
    showProtocol()(protocol_);
}

void TFUctovaniDenik::bt_zauctovatClick() {
    Decimal md, dal;
    posting_.totals(md, dal);  // the amounts, not their texts on the labels
    // Unequal totals only bring a notice; posting goes ahead, and the protocol is shown either
    // way.
    if (md != dal)
        DialogService::instance().showMessage(
            QStringLiteral("Bude provedeno zaúčtování POUZE vyrovnaných dokladů.."));
    protocol_ += posting_.post();
    refresh();
    if (grid->rowCount() > 0) grid->setCurrentCell(0, 0);
    showProtocol()(protocol_);
}

void TFUctovaniDenik::bt_smazatClick() {
    const int row = grid->currentRow();
    if (row < 0) return;
    // The key comes from the AIC column. Text that is not a number gives 0 through toInt.
    posting_.deleteRow(int(grid->item(row, int(kColumns.size()) - 1)->text().toInt()));
    refresh();
}

void TFUctovaniDenik::bt_initClick() {
    posting_.deleteAll();
    refresh();
}

bool TFUctovaniDenik::Vyeditovat_doklad(const QString& number, const QString& symbol, bool prefix,
                                        const QString& dstred) {
    const bool done = posting_.pullBack(number, symbol, prefix, dstred);
    refresh();
    return done;
}

bool TFUctovaniDenik::bt_dalsiClick() { return editRow(Edit::New); }

bool TFUctovaniDenik::bt_opravaClick() { return editRow(Edit::Change); }

bool TFUctovaniDenik::bt_kopieClick() { return editRow(Edit::Copy); }

bool TFUctovaniDenik::editRow(Edit mode) {
    const int current = grid->currentRow();
    // A new row needs no current row; a change or a copy does.
    if (mode != Edit::New && current < 0) return false;
    const QString aicColumn = QStringLiteral("AIC");
    const QString table = QStringLiteral("POM_DENIK");
    DialogService& dialogs = DialogService::instance();
    bool saved = false;
    // One transaction covers reading the row, the record window and any header change. It is
    // committed only inside saveWork, and every other way out rolls it back.
    db::Transaction tx(firm_);
    try {
        tx.start();
        std::unique_ptr<db::Dataset> row;
        QString oldDate, oldNumber, oldStred, dstred;
        if (mode == Edit::New) {
            row = RecordRow::append(firm_, tx, table, aicColumn);
            row->setField(QStringLiteral("ID_UZIVATEL"), posting_.user());
        } else {
            const int aic = grid->item(current, int(kColumns.size()) - 1)->text().toInt();
            auto source = RecordRow::open(firm_, tx, table, aicColumn, {db::Value(aic)});
            // The row is read again by its key. If it is gone or belongs to another user, the edit
            // stops there and the grid is reloaded.
            if (source->eof() || source->field(QStringLiteral("ID_UZIVATEL")).trimmed() != posting_.user()) {
                tx.rollback();
                refresh();
                return false;
            }
            if (mode == Edit::Copy) {
                row = RecordRow::append(firm_, tx, table, aicColumn);
                // A copy is the user's own row: no imprint of the document's proposal.
                for (const QString& f : source->fieldNames())
                    if (f != aicColumn && f != u"PUVOD") row->setField(f, source->field(f));
            } else {
                row = std::move(source);
                row->edit();
                // The header values as they were before the edit, compared at save time to see
                // whether the whole document must follow.
                oldDate = row->field(QStringLiteral("DATUM")).toString();
                oldNumber = row->field(QStringLiteral("CISLO_DOKLADU")).trimmed();
                oldStred = row->field(QStringLiteral("STRED")).trimmed();
                dstred = row->field(QStringLiteral("DSTRED")).trimmed();
            }
        }
        // The generator fills the key when the row is posted, so a new or copied row gets its AIC
        // only on save.
        row->setGenerator(aicColumn, QStringLiteral("GEN_POMDENIK_AIC"), db::KeyFill::OnPost);
        record_->saveWork = [&] {
            try {
                if (mode == Edit::Change) {
                    const QString number = row->field(QStringLiteral("CISLO_DOKLADU")).trimmed();
                    const QString stred = row->field(QStringLiteral("STRED")).trimmed();
                    const QString newDstred = row->field(QStringLiteral("DSTRED")).trimmed();
                    const db::Value date = row->field(QStringLiteral("DATUM"));
                    // A change to the date, document number, STRED or DSTRED is carried to the
                    // whole document through Zmena_hlavicky_dokladu, inside the same transaction,
                    // before the commit.
                    if (date.toString() != oldDate || number != oldNumber || stred != oldStred ||
                        newDstred != dstred) {
                        dialogs.showMessage(QStringLiteral("Změnou datumu, čísla dokladu nebo "
                                                           "střediska dojde k této změně pro celý "
                                                           "doklad"));
                        posting_.Zmena_hlavicky_dokladu(tx, dstred, oldNumber, number, stred,
                                                        date.toDate(), newDstred);
                    }
                }
                tx.commit();
                return true;
            } catch (const db::Error& e) {
                dialogs.error(e.message());
                return false;
            }
        };
        saved = record_->editRow(*row);
        // saveWork captures this call's locals by reference, so it is cleared before they go out
        // of scope, on the error path too.
        record_->saveWork = {};
        row.reset();
        // Reached with an active transaction when the record window was cancelled or saveWork
        // failed before committing.
        if (tx.isActive()) tx.rollback();
    } catch (const db::Error& e) {
        record_->saveWork = {};
        if (tx.isActive()) tx.rollback();
        dialogs.error(e.message());
    }
    refresh();
    // After a new row or a copy is saved, the last row in AIC order becomes current; a change
    // keeps the position refresh restored.
    if (saved && mode != Edit::Change && grid->rowCount() > 0)
        grid->setCurrentCell(grid->rowCount() - 1, 0);
    return saved;
}

void TFUctovaniDenik::HromadnezmenyClick() {
    const int aicColumn = int(kColumns.size()) - 1;
    QList<int> aics;
    // Collects the keys of every selected row, falling back to the current row; with neither there
    // is nothing to do.
    for (const QModelIndex& index : grid->selectionModel()->selectedRows())
        aics << grid->item(index.row(), aicColumn)->text().toInt();
    if (aics.isEmpty() && grid->currentRow() >= 0)
        aics << grid->item(grid->currentRow(), aicColumn)->text().toInt();
    if (aics.isEmpty()) return;
    const std::optional<JournalBulkChange> change = THZ_denik::ask(firm_, this);
    // No dialog result, or a change with nothing set, leaves the rows alone.
    if (!change || change->isEmpty()) return;
    try {
        // The change is applied to the proposals table, limited to these keys and the current
        // user. The grid is reloaded even after an error.
        change->apply(firm_, JournalBulkChange::Table::Proposals, aics, posting_.user());
    } catch (const db::Error& e) {
        DialogService::instance().error(e.message());
    }
    refresh();
}
