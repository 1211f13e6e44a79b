/*
 * Edit dialog for one payment order item. The line edits are stored in edits_ under their object
 * names, so setItem, item() and the checks find them by name, and checkItem can return such a name
 * as the field to focus. edit() loads an item, records the state for ChangesQuestion, runs the
 * dialog, and writes back only on accept. The PFA, DVF and address buttons fill the item from a
 * picked document or address through PaymentOrderItems, using the given database, transaction and
 * cost centre.
 */
#include "money/ui/TPolozkaPrikazu.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "platform/decimal/Decimal.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/NumberInput.h"
#include "platform/ui/DateEdit.h"
#include "shell/list/ui/ChangesQuestion.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

TPolozkaPrikazu::TPolozkaPrikazu(db::Database& firm, db::Transaction& tx, QString stred, QWidget* parent)
    : QDialog(parent), firm_(firm), tx_(tx), stred_(std::move(stred)) {
    setObjectName(QStringLiteral("TPolozkaPrikazu"));
    setWindowTitle(QStringLiteral("Položka příkazu k úhradě"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    addEdit(form, QStringLiteral("Účet"), QStringLiteral("UCET"), 30);
    addEdit(form, QStringLiteral("kód banky"), QStringLiteral("KOD_BANKY"), 10);
    addEdit(form, QStringLiteral("VS"), QStringLiteral("VS"), 12);
    addEdit(form, QStringLiteral("KS"), QStringLiteral("KS"), 10);
    addEdit(form, QStringLiteral("SS"), QStringLiteral("SS"), 10);
    addEdit(form, QStringLiteral("Popis"), QStringLiteral("POPIS"), 100);
    addEdit(form, QStringLiteral("IBAN"), QStringLiteral("IBAN"), 50);
    addEdit(form, QStringLiteral("Částka"), QStringLiteral("CASTKA"), 20);
    splatnost_ = new DateEdit(this);
    splatnost_->setObjectName(QStringLiteral("SPLATNOST"));
    form->addRow(QStringLiteral("Splatnost"), splatnost_);

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    const auto button = [&](const QString& caption, const QString& name, auto handler) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("&PFA"), QStringLiteral("bt_pfa"), [this] { bt_pfaClick(); });
    button(QStringLiteral("&DVF"), QStringLiteral("bt_dvf"), [this] { bt_dvfClick(); });
    button(QStringLiteral("&Adresář"), QStringLiteral("bt_adresar"), [this] { bt_adresarClick(); });
    buttons->addStretch();
    button(QStringLiteral("OK (F10)"), QStringLiteral("bt_ok"), [this] { bt_okClick(); });
    question_ = new ChangesQuestion(*this, *this, DialogService::instance());
    // Esc goes through question_->closeAsked() instead of calling reject() directly.
    button(QStringLiteral("Esc"), QStringLiteral("bt_zrusit"), [this] { question_->closeAsked(); });
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] { bt_okClick(); });

    // Both default pickers return an empty string when no program ModuleOpener exists, and the
    // handlers then do nothing.
    pickDoklad = [](const QString& kind) {
        QString description;
        ModuleOpener* opener = ModuleOpener::program();
        return opener ? opener->VyberDoklad(kind, description) : QString();
    };
    pickAdresa = [] {
        ModuleOpener* opener = ModuleOpener::program();
        return opener ? opener->VyberAdresu() : QString();
    };
}

QLineEdit* TPolozkaPrikazu::addEdit(QFormLayout* form, const QString& label, const QString& name, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    form->addRow(label, e);
    // The map key is the object name, so every lookup below must use exactly the strings passed to
    // addEdit.
    edits_.insert(name, e);
    return e;
}

void TPolozkaPrikazu::setItem(const PaymentOrderItems::Item& item) {
    edits_[QStringLiteral("UCET")]->setText(item.ucet);
    edits_[QStringLiteral("KOD_BANKY")]->setText(item.kodBanky);
    edits_[QStringLiteral("VS")]->setText(item.vs);
    edits_[QStringLiteral("KS")]->setText(item.ks);
    edits_[QStringLiteral("SS")]->setText(item.ss);
    edits_[QStringLiteral("POPIS")]->setText(item.popis);
    edits_[QStringLiteral("IBAN")]->setText(item.iban);
    // A zero amount is shown as an empty field rather than as a number.
    edits_[QStringLiteral("CASTKA")]->setText(item.castka.isZero() ? QString() : item.castka.toString(-1, u','));
    splatnost_->setDate(item.splatnost);
}

PaymentOrderItems::Item TPolozkaPrikazu::item() const {
    PaymentOrderItems::Item i;
    i.ucet = edits_[QStringLiteral("UCET")]->text().trimmed();
    i.kodBanky = edits_[QStringLiteral("KOD_BANKY")]->text().trimmed();
    i.vs = edits_[QStringLiteral("VS")]->text().trimmed();
    i.ks = edits_[QStringLiteral("KS")]->text().trimmed();
    i.ss = edits_[QStringLiteral("SS")]->text().trimmed();
    // Only the description keeps its surrounding spaces; the other text fields are trimmed.
    i.popis = edits_[QStringLiteral("POPIS")]->text();
    i.iban = edits_[QStringLiteral("IBAN")]->text().trimmed();
    // Unparsable text becomes zero, which bt_okClick treats as no item. NumberInput::refuse runs
    // before this on OK.
    i.castka = Decimal::parse(edits_[QStringLiteral("CASTKA")]->text().trimmed()).value_or(Decimal());
    i.splatnost = splatnost_->date();
    return i;
}

bool TPolozkaPrikazu::edit(PaymentOrderItems::Item& item) {
    setItem(item);
    question_->remember();
    edits_[QStringLiteral("UCET")]->setFocus();
    if (exec() != QDialog::Accepted) return false;
    // The caller's item changes only on accept. A rejection, including the zero-amount case,
    // leaves it as it was.
    item = this->item();
    return true;
}

void TPolozkaPrikazu::pickDocument(const QString& kind) {
    const QString number = pickDoklad(kind).trimmed();
    if (number.isEmpty()) return;
    // The current edits are the base that fillFromDocument amends. If the fill fails, the fields
    // stay as typed.
    PaymentOrderItems::Item i = item();
    if (PaymentOrderItems::fillFromDocument(firm_, tx_, stred_, kind, number, i)) setItem(i);
}

void TPolozkaPrikazu::bt_adresarClick() {
    const QString id = pickAdresa().trimmed();
    if (id.isEmpty()) return;
    PaymentOrderItems::Item i = item();
    if (!PaymentOrderItems::fillFromAddress(firm_, tx_, stred_, id, i)) return;
    setItem(i);
    // After a successful address fill, focus moves to the amount.
    edits_[QStringLiteral("CASTKA")]->setFocus();
}

void TPolozkaPrikazu::bt_okClick() {
    // The checks run in order: amount as a number, then the due date, then checkItem's rules. Each
    // failure keeps the dialog open.
    if (NumberInput::refuse(edits_[QStringLiteral("CASTKA")], DialogService::instance())) return;
    // The raw amount text goes to checkItem alongside the parsed item, since a parse failure
    // already turned a bad amount into zero.
    const QString castkaText = edits_[QStringLiteral("CASTKA")]->text().trimmed();
    if (!splatnost_->isValidInput()) {
        DialogService::instance().warning(QStringLiteral("\"%1\" není platné datum.").arg(splatnost_->text()));
        splatnost_->setFocus();
        return;
    }
    const PaymentOrderItems::Item i = item();
    const QString focus = PaymentOrderItems::checkItem(i, castkaText, DialogService::instance());
    if (!focus.isEmpty()) {
        // focus must be a key of edits_; the due date is checked above and never comes from here.
        edits_.value(focus)->setFocus();
        return;
    }
    // An item of no amount is not an item: the dialog closes as cancelled.
    if (i.castka.isZero()) {
        reject();
        return;
    }
    accept();
}
