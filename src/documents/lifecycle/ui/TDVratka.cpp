/*
 * Builds the change dialog: three read-only amounts (the document, its card part, the cash to
 * pay), an editable paid field and a result row that is counted again on every edit of that field.
 * prepare takes the cash to pay once from ChangeCalculator and fills the fields. recount then asks
 * ChangeCalculator::evaluate for the result's label, its value and whether both show in red.
 * prepare has to run before the dialog is shown, since recount reads cash_ and only prepare sets
 * it.
 */
#include "documents/lifecycle/ui/TDVratka.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "documents/lifecycle/ChangeCalculator.h"

TDVratka::TDVratka(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DVratka"));
    setWindowTitle(QStringLiteral("Finance :-)"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto field = [&](const QString& label, bool readOnly) {
        auto* e = new QLineEdit;
        e->setReadOnly(readOnly);
        form->addRow(label, e);
        return e;
    };
    EdDoklad = field(QStringLiteral("Částka dokladu"), true);
    EdKartou = field(QStringLiteral("Z toho kartou"), true);
    EdHotove = field(QStringLiteral("Uhradit hotově"), true);
    EdZaplaceno = field(QStringLiteral("Zaplaceno:"), false);
    EdZaplaceno->setMaxLength(15);
    // Only digits and commas get through, so the paid sum is typed with a decimal comma and has no
    // sign.
    EdZaplaceno->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), this));
    LabVratit = new QLabel(ChangeCalculator::missingLabel());
    EdVratit = new QLineEdit;
    EdVratit->setReadOnly(true);
    form->addRow(LabVratit, EdVratit);
    layout->addLayout(form);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok);
    // This is connected after every field exists, and any change of the paid text recounts the
    // result row.
    connect(EdZaplaceno, &QLineEdit::textChanged, this, &TDVratka::recount);
}

void TDVratka::prepare(Decimal amount, Decimal card) {
    cash_ = ChangeCalculator::cashToPay(amount, card);
    EdDoklad->setText(ChangeCalculator::text(amount));
    EdKartou->setText(ChangeCalculator::cardText(card));
    EdHotove->setText(ChangeCalculator::text(cash_));
    // Clearing a field that holds text emits textChanged and so recounts.
    EdZaplaceno->clear();
    LabVratit->setText(ChangeCalculator::missingLabel());
    // This recount covers a paid field that was already empty, where clear() emits no change.
    recount();
}

void TDVratka::recount() {
    const auto r = ChangeCalculator::evaluate(cash_, EdZaplaceno->text());
    LabVratit->setText(r.label);
    EdVratit->setText(r.value);
    // An empty style sheet drops the red of an earlier count.
    const QString style = r.red ? QStringLiteral("color: red") : QString();
    LabVratit->setStyleSheet(style);
    EdVratit->setStyleSheet(style);
}
