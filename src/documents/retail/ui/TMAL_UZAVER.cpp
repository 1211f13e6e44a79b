/*
 * The record window of one retail closing. Labels show the number, the last included sale, the
 * takings and the opening and end balances; edits take the date, the two hand-overs and the
 * issuer. load fills it all and remembers that state for the ChangesQuestion. A changed date on a
 * new closing sums the takings again through the rules. Each finished hand-over edit recomputes
 * the end balance through RetailClosing. OK and "Tisk" both apply a pending date change and read
 * the fields first, then store or edit through the rules or call the print callback.
 */
#include "documents/retail/ui/TMAL_UZAVER.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/text/Strings.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/DateEdit.h"
#include "shell/list/ui/ChangesQuestion.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "platform/ui/TextInputDialog.h"

namespace {

QLineEdit* amountEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]*([,.][0-9]{0,4})?")), e));
    return e;
}

}  // namespace

TMAL_UZAVER::TMAL_UZAVER(RetailClosing& rules, QWidget* parent) : QDialog(parent), rules_(rules) {
    setObjectName(QStringLiteral("MAL_UZAVER"));
    setWindowTitle(QStringLiteral("Uzávěrka maloobchodního prodeje"));
    auto* form = new QFormLayout;
    doklad_ = new QLabel(this);
    datum_ = new DateEdit(this);
    posledni_ = new QLabel(this);
    hotove_ = new QLabel(this);
    kartou_ = new QLabel(this);
    uhrada_ = new QLabel(this);
    odvodHotove_ = amountEdit(this);
    odvodHotove_->setObjectName(QStringLiteral("ODVOD_HOTOVE"));
    odvodBankou_ = amountEdit(this);
    odvodBankou_->setObjectName(QStringLiteral("ODVOD_BANKOU"));
    pocatecni_ = new QLabel(this);
    koncovy_ = new QLabel(this);
    vystavil_ = new QLineEdit(this);
    vystavil_->setObjectName(QStringLiteral("VYSTAVIL"));
    vystavil_->installEventFilter(this);
    // The default opens its own transaction on the system database. With no system database, it
    // answers empty.
    pickUser = [](const QString& current) {
        QString picked;
        if (db::Database* system = ModuleOpener::programEnv().system) {
            db::Transaction tx(*system);
            ModuleOpener::VyberZTabulky(*system, tx, QStringLiteral("Uzivatel"), current,
                                        QStringLiteral("JMENO"), picked);
        }
        return picked;
    };
    form->addRow(QStringLiteral("Doklad"), doklad_);
    form->addRow(QStringLiteral("Datum"), datum_);
    form->addRow(QStringLiteral("Poslední zahrnutý doklad"), posledni_);
    form->addRow(QStringLiteral("Tržba hotově"), hotove_);
    form->addRow(QStringLiteral("Tržba kartou"), kartou_);
    form->addRow(QStringLiteral("Úhrada dokladu"), uhrada_);
    form->addRow(QStringLiteral("Odvod hotově"), odvodHotove_);
    form->addRow(QStringLiteral("Odvod bankou"), odvodBankou_);
    form->addRow(QStringLiteral("Počáteční stav"), pocatecni_);
    form->addRow(QStringLiteral("Koncový stav"), koncovy_);
    form->addRow(QStringLiteral("Vystavil"), vystavil_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    UseCzechButtonCaptions(buttons);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    tisk_ = buttons->addButton(QStringLiteral("Tisk"), QDialogButtonBox::ActionRole);
    tisk_->setObjectName(QStringLiteral("BT_tisk"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TMAL_UZAVER::accept);
    question_ = new ChangesQuestion(*this, *this, DialogService::instance());
    // Cancel and Esc go through the question rather than straight to reject, while OK is connected
    // directly.
    connect(buttons, &QDialogButtonBox::rejected, question_, &ChangesQuestion::closeAsked);
    connect(tisk_, &QPushButton::clicked, this, &TMAL_UZAVER::BT_tiskClick);
    connect(datum_, &DateEdit::editingFinished, this, &TMAL_UZAVER::DBDateEdit1Exit);
    connect(odvodHotove_, &QLineEdit::editingFinished, this, &TMAL_UZAVER::PrepocetKoncovehoStavu);
    connect(odvodBankou_, &QLineEdit::editingFinished, this, &TMAL_UZAVER::PrepocetKoncovehoStavu);
}

bool TMAL_UZAVER::eventFilter(QObject* watched, QEvent* event) {
    if (watched == vystavil_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        // F2 is consumed even when nothing was picked; every other key goes on to the edit.
        const QString picked = pickUser ? pickUser(vystavil_->text().trimmed()) : QString();
        if (!picked.isEmpty()) vystavil_->setText(picked);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TMAL_UZAVER::load(const ClosingRecord& record, Decimal opening, bool isNew,
                       const ClosingTakings& takings) {
    record_ = record;
    opening_ = opening;
    isNew_ = isNew;
    takings_ = takings;
    doklad_->setText(QStringLiteral("UZA ") + record.number);
    datum_->setDate(record.date);
    odvodHotove_->setText(record.handedOver.toString());
    odvodBankou_->setText(record.bank.toString());
    vystavil_->setText(record.issuedBy);
    pocatecni_->setText(FormatMoney(opening));
    // The window is shown again for the next closing: what the last one's print or refused
    // takings disabled is offered afresh.
    datum_->setEnabled(true);
    // An existing closing can always be saved or printed; a new one only when its takings were
    // allowed.
    ok_->setEnabled(!isNew || takings.allowed);
    tisk_->setEnabled(!isNew || takings.allowed);
    // Only a new closing takes the sums just counted; an existing one keeps its stored takings.
    if (isNew) {
        record_.cash = takings.cash;
        record_.card = takings.card;
        record_.payments = takings.payments;
        record_.lastSale = takings.lastSale;
    }
    showTakings();
    // This also reads the freshly filled edits back into the record, so the record and the fields
    // agree.
    PrepocetKoncovehoStavu();
    // Remembered last, so that loading itself does not count as a change.
    question_->remember();
}

void TMAL_UZAVER::showTakings() {
    posledni_->setText(QStringLiteral("MAL ") + record_.lastSale);
    hotove_->setText(FormatMoney(record_.cash) + u' ' + record_.currency);
    kartou_->setText(FormatMoney(record_.card) + u' ' + record_.currency);
    uhrada_->setText(FormatMoney(record_.payments) + u' ' + record_.currency);
}

void TMAL_UZAVER::readFields() {
    record_.date = datum_->date();
    // Text that is no amount, such as a lone "-", counts as 0.
    record_.handedOver = TextToDecimalDef(odvodHotove_->text(), Decimal());
    record_.bank = TextToDecimalDef(odvodBankou_->text(), Decimal());
    record_.issuedBy = vystavil_->text();
}

void TMAL_UZAVER::DBDateEdit1Exit() {
    // Existing closings, and a date that has not changed, cost nothing here; that is why OK and
    // "Tisk" can call this freely.
    if (!isNew_ || datum_->date() == record_.date) return;
    ok_->setEnabled(false);
    tisk_->setEnabled(false);
    takings_ = rules_.SectiTrzby(datum_->date());
    record_.date = datum_->date();
    record_.cash = takings_.cash;
    record_.card = takings_.card;
    record_.payments = takings_.payments;
    record_.lastSale = takings_.lastSale;
    showTakings();
    // Refused takings store nothing (the rules say why): neither OK nor "Tisk" is offered.
    ok_->setEnabled(takings_.allowed);
    tisk_->setEnabled(takings_.allowed);
    PrepocetKoncovehoStavu();
}

void TMAL_UZAVER::PrepocetKoncovehoStavu() {
    readFields();
    record_.balance = RetailClosing::PrepocetKoncovehoStavu(opening_, record_);
    koncovy_->setText(FormatMoney(record_.balance) + u' ' + record_.currency);
}

void TMAL_UZAVER::BT_tiskClick() {
    // Applies a date that was typed but never left, before the record is printed.
    DBDateEdit1Exit();
    PrepocetKoncovehoStavu();
    // With no callback or a failed print, the closing stays new and nothing else changes.
    if (!print || !print(record_, isNew_, takings_, opening_)) return;
    doklad_->setText(QStringLiteral("UZA ") + record_.number);  // maybe the next free one
    isNew_ = false;  // stored: OK now saves it as an existing closing
    datum_->setEnabled(false);
    // Remembered again, so that Cancel right after a print does not ask.
    question_->remember();
}

void TMAL_UZAVER::accept() {
    DBDateEdit1Exit();
    PrepocetKoncovehoStavu();
    // A refused save has shown its reason; the window stays open to try again or cancel.
    if (isNew_ ? rules_.store(record_, takings_, opening_) : rules_.edit(record_))
        QDialog::accept();
}
