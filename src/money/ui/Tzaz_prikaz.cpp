/*
 * Drives the payment-order window: header fields bound to the row, a grid that mirrors the
 * PaymentOrderItems held in items_, and buttons that change those items through the editItem
 * dialog. Every item change follows the same steps: edit a copy, write it back into items_, redraw
 * the grid with showItems, and put the items' total into CELKOVA_CASTKA with recompute. FormShow
 * loads the stored items, or starts empty for a new order, and then applies the read-only state
 * that lockForChange decided. bt_okClick writes the header and the items together, under a
 * savepoint for a stored order or through saveNew for a new one.
 */
#include "money/ui/Tzaz_prikaz.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>

#include "core/text/Strings.h"
#include "money/PaymentOrders.h"
#include "money/ui/TPolozkaPrikazu.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/DateEdit.h"
#include "shell/list/EditedRowValues.h"
#include "shell/list/RecordWindowLogic.h"

Tzaz_prikaz::Tzaz_prikaz(QWidget* parent) : TZaznamPolozky(parent) {
    setObjectName(QStringLiteral("zaz_prikaz"));
    setWindowTitle(QStringLiteral("Příkaz k úhradě"));
    resize(900, 620);
    auto* form = new QFormLayout(body());
    addEdit(form, QStringLiteral("Číslo"), QStringLiteral("CISLO"));
    setFieldReadOnly(QStringLiteral("CISLO"), true);
    for (DateEdit* d : {addDate(form, QStringLiteral("Datum"), QStringLiteral("DATUM")),
                        addDate(form, QStringLiteral("Splatnost"), QStringLiteral("SPLATNOST"))})
        d->setCalendarTitle(QStringLiteral("Zvolte prosím datum"));

    auto* accounts = new QHBoxLayout;
    // Buttons 1 to 6 each call UcetClick with their own number, and they join changeButtons_ so
    // that applyReadOnly switches them with the other changing buttons.
    for (int n = 1; n <= 6; ++n) {
        auto* b = new QPushButton(QString::number(n), body());
        b->setObjectName(QStringLiteral("bt_ucet%1").arg(n));
        b->setAutoDefault(false);
        b->setFixedWidth(32);
        connect(b, &QPushButton::clicked, this, [this, n] { UcetClick(n); });
        accounts->addWidget(b);
        changeButtons_ << b;
    }
    accounts->addStretch();
    form->addRow(QStringLiteral("Vlastní účet"), accounts);
    addEdit(form, QStringLiteral("Účet"), QStringLiteral("UCET"), 30);
    addEdit(form, QStringLiteral("Kód banky"), QStringLiteral("KOD_BANKY"), 10);
    addEdit(form, QStringLiteral("IBAN"), QStringLiteral("IBAN"), 50);
    addEdit(form, QStringLiteral("SS"), QStringLiteral("SS"), 10);
    addEdit(form, QStringLiteral("KS"), QStringLiteral("KS"), 10);
    addEdit(form, QStringLiteral("Částka celkem"), QStringLiteral("CELKOVA_CASTKA"));
    setFieldReadOnly(QStringLiteral("CELKOVA_CASTKA"), true);
    addEdit(form, QStringLiteral("Měna"), QStringLiteral("MENA"), 8);

    grid_ = new QTableWidget(body());
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    // The grid is only a view: cells are never edited in place, and showItems rebuilds every cell
    // from items_.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setColumnCount(10);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Pořadí"), QStringLiteral("Účet"), QStringLiteral("Kód banky"),
                                      QStringLiteral("VS"), QStringLiteral("SS"), QStringLiteral("KS"),
                                      QStringLiteral("Částka"), QStringLiteral("Popis"), QStringLiteral("Číslo"),
                                      QStringLiteral("Středisko")});
    grid_->horizontalHeader()->setStretchLastSection(true);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { bt_opravaClick(); });
    form->addRow(grid_);

    auto* buttons = new QHBoxLayout;
    // Makes one button in the bottom row, connects its click to handler and returns it, so the
    // caller can collect it or disable it.
    const auto button = [&](const QString& caption, const QString& name, auto handler) {
        auto* b = new QPushButton(caption, body());
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
        return b;
    };
    // These five change the items, so they join changeButtons_ and follow the read-only state.
    changeButtons_ << button(QStringLiteral("&Další (F4)"), QStringLiteral("bt_dalsi"), [this] { bt_dalsiClick(); })
                   << button(QStringLiteral("&Oprava"), QStringLiteral("bt_oprava"), [this] { bt_opravaClick(); })
                   << button(QStringLiteral("&Kopie"), QStringLiteral("bt_kopie"), [this] { bt_kopieClick(); })
                   << button(QStringLiteral("&Smazat"), QStringLiteral("bt_smazat"), [this] { bt_smazatClick(); })
                   << button(QStringLiteral("&Init"), QStringLiteral("bt_init"), [this] { bt_initClick(); });
    button(QStringLiteral("P&FA hrom"), QStringLiteral("bt_pfahrom"), [] {})->setEnabled(false);
    buttons->addStretch();
    form->addRow(buttons);
    auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(f4, &QShortcut::activated, this, [this] { bt_dalsiClick(); });

    // The default item dialog is a TPolozkaPrikazu on the row's database, transaction and cost
    // centre, and it answers whether the user confirmed. Without a row it answers false, so
    // nothing is added or changed.
    editItem = [this](PaymentOrderItems::Item& item) {
        if (!dataset()) return false;
        TPolozkaPrikazu d(dataset()->database(), dataset()->transaction(), stred(), this);
        return d.edit(item);
    };
}

QString Tzaz_prikaz::stred() const {
    return dataset() ? dataset()->field(QStringLiteral("STRED")).trimmed() : QString();
}

// Without a row this is 0. For a new order it is the proposed number, not the one saveNew will
// take.
int Tzaz_prikaz::cislo() const {
    return dataset() ? int(dataset()->field(QStringLiteral("CISLO")).toInt()) : 0;
}

bool Tzaz_prikaz::lockForChange(TZamek* locks, const QString& userId, const QString& stred, int cislo,
                                QString& refusal) {
    // A lock that cannot be taken leaves the window read-only, and the refusal filled in by
    // items_.lock goes back to the caller.
    readOnly_ = !items_.lock(locks, userId, stred, cislo, refusal);
    Klic_zamku = items_.lockKey();
    setLocks(locks);
    return !readOnly_;
}

// Besides the lock, this clears the read-only flag, so the next order shown in this window starts
// out editable.
void Tzaz_prikaz::endChange() {
    items_.unlock();
    Klic_zamku.clear();
    readOnly_ = false;
}

void Tzaz_prikaz::FormShow() {
    TZaznamPolozky::FormShow();
    // A new order holds only what is typed into it: the number shown is a proposal, and
    // items another workstation stores under it meanwhile belong to that workstation's order.
    // An edited order starts from what is stored.
    if (dataset() && dataset()->state() != db::DatasetState::Insert)
        items_.load(dataset()->database(), dataset()->transaction(), stred(), cislo());
    else
        items_.reset();
    // Puts the first row current; when there are no items, the clamp in showItems gives -1 and no
    // row is selected.
    showItems(0);
    // The total shown is the items' sum, in the form every change of the items shows it.
    recompute();
    applyReadOnly();
}

// Sets the typed header fields and every changing button from readOnly_; CISLO and CELKOVA_CASTKA
// stay read-only either way, since the constructor made them so.
void Tzaz_prikaz::applyReadOnly() {
    for (const char* f : {"DATUM", "SPLATNOST", "UCET", "KOD_BANKY", "IBAN", "SS", "KS", "MENA"})
        setFieldReadOnly(QString::fromLatin1(f), readOnly_);
    for (QPushButton* b : changeButtons_) b->setEnabled(!readOnly_);
    okButton()->setEnabled(!readOnly_);
}

// Row r of the grid is item r, because showItems writes them in that order, so the current row is
// the current item, or -1 when no row is current.
int Tzaz_prikaz::currentItem() const { return grid_->currentRow(); }

void Tzaz_prikaz::setCurrentItem(int index) {
    if (index >= 0 && index < grid_->rowCount()) grid_->setCurrentCell(index, 0);
}

// Rebuilds the whole grid from items_ and makes the item at current the current one, clamped to
// the last item.
void Tzaz_prikaz::showItems(int current) {
    grid_->setRowCount(items_.count());
    for (int r = 0; r < items_.count(); ++r) {
        const PaymentOrderItems::Item& i = items_.at(r);
        const QStringList cells{QString::number(PaymentOrderItems::poradi(r)),
                                i.ucet,
                                i.kodBanky,
                                i.vs,
                                i.ss,
                                i.ks,
                                FormatMoney(i.castka),
                                i.popis,
                                QString::number(cislo()),
                                stred()};
        for (int c = 0; c < cells.size(); ++c) {
            auto* cell = new QTableWidgetItem(cells.at(c));
            if (c == 0 || c == 6 || c == 8) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, c, cell);
        }
    }
    // Clamp example: after the third of 3 items is deleted, current is 2 and qMin(2, 1) gives 1;
    // with no items the index is -1, which setCurrentItem ignores.
    setCurrentItem(qMin(current, items_.count() - 1));
}

void Tzaz_prikaz::recompute() {
    setValue(QStringLiteral("CELKOVA_CASTKA"), FormatMoney(items_.total()));
}

void Tzaz_prikaz::bt_dalsiClick() {
    if (readOnly_) return;
    // A new item gets the order's due date; a SPLATNOST that DateEdit::parse rejects gives a null
    // QDate instead.
    const QDate splatnost = DateEdit::parse(value(QStringLiteral("SPLATNOST"))).value_or(QDate());
    PaymentOrderItems::Item item = items_.newItem(splatnost);
    // Cancelling the dialog leaves items_ and the grid as they were.
    if (!editItem(item)) return;
    items_.append(item);
    showItems(items_.count() - 1);
    recompute();
}

void Tzaz_prikaz::bt_opravaClick() {
    if (readOnly_) return;
    const int row = currentItem();
    if (row < 0 || row >= items_.count()) return;
    PaymentOrderItems::Item item = items_.at(row);
    if (!editItem(item)) return;
    items_.replace(row, item);
    showItems(row);
    recompute();
}

void Tzaz_prikaz::bt_kopieClick() {
    if (readOnly_) return;
    const int row = currentItem();
    if (row < 0 || row >= items_.count()) return;
    PaymentOrderItems::Item item = items_.copyOf(row);
    if (!editItem(item)) return;
    items_.append(item);
    showItems(items_.count() - 1);
    recompute();
}

void Tzaz_prikaz::bt_smazatClick() {
    if (readOnly_) return;
    const int row = currentItem();
    if (row < 0 || row >= items_.count()) return;
    items_.remove(row);
    // The row that followed the removed one takes its place as current; removing the last row
    // falls back to the row before it through the clamp.
    showItems(row);
    recompute();
}

void Tzaz_prikaz::bt_initClick() {
    if (readOnly_) return;
    items_.clear();
    showItems(0);
    recompute();
}

void Tzaz_prikaz::UcetClick(int n) {
    // Without setFirm there is no system database to read the own accounts from, so the buttons do
    // nothing.
    if (!system_ || readOnly_) return;
    db::Transaction read(*system_, db::TxKind::ReadList);
    const PaymentOrders::OwnAccount a = PaymentOrders::ownAccount(*system_, read, firmId_, n);
    setValue(QStringLiteral("UCET"), a.ucet);
    setValue(QStringLiteral("IBAN"), a.iban);
    setValue(QStringLiteral("KOD_BANKY"), a.kodBanky);
    setValue(QStringLiteral("SS"), a.ss);
    // An own account with no currency set fills in Kč.
    setValue(QStringLiteral("MENA"), a.mena.isEmpty() ? QStringLiteral("Kč") : a.mena);
}

void Tzaz_prikaz::bt_okClick() {
    // An order another user has open is only shown: F10 closes it unchanged.
    if (readOnly_) {
        // Closing with reject gives a result that says nothing was saved.
        reject();
        return;
    }
    if (!datesValid()) return;
    DialogService& dialogs = DialogService::instance();
    if (value(QStringLiteral("SPLATNOST")).trimmed().isEmpty()) {
        dialogs.warning(QStringLiteral("Datum splatnosti musí být vyplněno"));
        return;
    }
    db::Dataset* row = dataset();
    // With no row bound there is nothing to write, so the window just closes as accepted.
    if (!row) {
        accept();
        return;
    }
    recompute();
    storeFields();
    // The bank needs the order's date and the account it pays from.
    if (!requireFields({QStringLiteral("DATUM"), QStringLiteral("UCET")})) return;
    if (!checkBeforeSave()) return;
    // A new order goes through saveNew, which chooses its number; only a stored order is saved
    // below.
    if (row->state() == db::DatasetState::Insert) {
        saveNew(*row, dialogs);
        return;
    }
    // One unit of work: the items and the header are written together or not at all; a
    // failure keeps the window open on the same order with the reason. The header's total
    // is that of the items stored, so it matches them whatever else is stored with them.
    db::Database& d = row->database();
    db::Transaction& tx = row->transaction();
    // A named savepoint in the row's own transaction: rollback takes back what the items and the
    // header wrote under it, and release keeps those writes in that transaction.
    db::Savepoint work(d, tx, QStringLiteral("PRIKAZ_ULOZENI"));
    try {
        // items_.save writes the items and returns the total it stored, which becomes the header's
        // CELKOVA_CASTKA.
        row->setField(QStringLiteral("CELKOVA_CASTKA"), items_.save(d, tx, stred(), cislo()));
    } catch (const db::Error& e) {
        work.rollback();
        dialogs.error(RecordWindowLogic::errorText(e));
        return;
    }
    // When the header is not saved, the items written above are taken back too, and the window
    // stays open.
    if (!RecordWindowLogic::save(*row, dialogs)) {
        work.rollback();
        return;
    }
    work.release();
    accept();
}

void Tzaz_prikaz::saveNew(db::Dataset& row, DialogService& dialogs) {
    // The number shown was a proposal: the order takes the next free one now, so another
    // workstation's order started at the same time does not refuse it. A failure keeps the
    // window open with every typed value and item.
    const EditedRowValues typed(row);
    const int shown = cislo();
    try {
        // saveNew hands the callback the number it takes and the items' total. The callback first
        // restores the typed values and then sets the number and total and posts, so each call
        // starts from the same typed row.
        const int taken = items_.saveNew(
            row.database(), row.transaction(), stred(), [&](int cislo, const Decimal& total) {
                typed.restore(row);  // a header an earlier attempt posted was taken back with it
                row.setField(QStringLiteral("CISLO"), cislo);
                row.setField(QStringLiteral("CELKOVA_CASTKA"), total);
                row.post();
            });
        // takeNumberNote hands this out later; savedUnderNumberText is given both the proposed
        // number and the one taken.
        numberNote_ = PaymentOrders::savedUnderNumberText(shown, taken);
    } catch (const db::Error& e) {
        // On failure the row gets back exactly what was typed, without any number or total a
        // callback set, so the user can try to save again.
        typed.restore(row);
        dialogs.error(RecordWindowLogic::errorText(e));
        return;
    }
    accept();
}
