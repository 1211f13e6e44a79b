/*
 * Builds the split dialog for one bank line: the line's amount read-only, two linked amount fields
 * and the VS for the part split off. Editing either amount rewrites the other as the line's amount
 * minus the typed value, so after a valid edit the two add up to the original. accept() keeps the
 * dialog open while either field is not a number, and the caller reads the kept amount through
 * ponechatCastku() once it closes.
 */
#include "money/ui/T_DBankaOddeleniCastky.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

#include "platform/dialogs/DialogService.h"

namespace {

// Spaces are removed before parsing, so grouped input such as "1 250" is read as "1250"; text
// Decimal::parse refuses gives an empty optional.
std::optional<Decimal> parsed(const QString& text) {
    QString t = text;
    t.remove(u' ');
    return Decimal::parse(t);
}

}  // namespace

T_DBankaOddeleniCastky::T_DBankaOddeleniCastky(const Decimal& castka, QWidget* parent)
    : QDialog(parent), castka_(castka) {
    setObjectName(QStringLiteral("T_DBankaOddeleniCastky"));
    setWindowTitle(QStringLiteral("Oddělení částky BANKA"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Oddělení určité částky z položky bankovního výpisu"), this));
    auto* hint = new QLabel(QStringLiteral("Nezapomeňte uvést správné znaménko\n(DT je minus !!)"), this);
    layout->addWidget(hint);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    puvodni = new QLineEdit(castka.toString(2), this);
    puvodni->setReadOnly(true);
    form->addRow(QStringLiteral("Z původní částky : "), puvodni);
    oddelit = new QLineEdit(QStringLiteral("0"), this);
    oddelit->setObjectName(QStringLiteral("oddelit"));
    form->addRow(QStringLiteral("Oddělit částku"), oddelit);
    form->addRow(new QLabel(QStringLiteral("-- NEBO --"), this));
    ponechat = new QLineEdit(castka.toString(2), this);
    ponechat->setObjectName(QStringLiteral("ponechat"));
    form->addRow(QStringLiteral("Ponechat částku"), ponechat);
    vs = new QLineEdit(QStringLiteral("1"), this);
    vs->setObjectName(QStringLiteral("vs"));
    vs->setMaxLength(12);
    form->addRow(QStringLiteral("A přiřadit této oddělené částce VS"), vs);
    // Text that is no number (yet) leaves the other amount as it is.
    connect(oddelit, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Worked case: with a line amount of 1000, typing 250 here sets the kept field to
        // "750.00". textEdited fires only on typing, not on setText, so the two handlers never
        // trigger each other.
        if (const auto v = parsed(t)) ponechat->setText((castka_ - *v).toString(2));
    });
    connect(ponechat, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (const auto v = parsed(t)) oddelit->setText((castka_ - *v).toString(2));
    });
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Neprovádět"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// After accept() has checked both fields this parses; on invalid text it falls back to a
// default-constructed Decimal.
Decimal T_DBankaOddeleniCastky::ponechatCastku() const {
    return parsed(ponechat->text()).value_or(Decimal());
}

void T_DBankaOddeleniCastky::accept() {
    // An amount that is no number is named, never split as 0.
    for (QLineEdit* e : {oddelit, ponechat}) {
        // The split field is checked before the kept one, so the first bad field found gets the
        // focus.
        if (parsed(e->text())) continue;
        DialogService::instance().warning(
            QStringLiteral("\"%1\" není platná částka").arg(e->text().trimmed()));
        // Focus and selection let the user overwrite the bad text at once.
        e->setFocus();
        e->selectAll();
        return;
    }
    QDialog::accept();
}
