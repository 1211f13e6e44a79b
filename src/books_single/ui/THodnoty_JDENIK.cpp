/*
 * Collects the values preset into new journal rows: entry type, movement type, description,
 * document number and date. The dialog holds them until its OK button passes the date check. The
 * fields stay on the instance after it closes, so the owner reads them directly.
 */
#include "books_single/ui/THodnoty_JDENIK.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "platform/dialogs/DialogService.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/TextInputDialog.h"

THodnoty_JDENIK::THodnoty_JDENIK(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("THodnoty_JDENIK"));
    setWindowTitle(QStringLiteral("Hodnoty JDENIK"));
    auto* form = new QFormLayout(this);
    form->addRow(new QLabel(QStringLiteral("Definice přednastavených hodnot"), this));
    const auto edit = [&](const QString& label, int max) {
        auto* e = new QLineEdit(this);
        // A max of zero or less leaves Qt's own default length limit. Every field built here
        // passes a positive limit.
        if (max > 0) e->setMaxLength(max);
        form->addRow(label, e);
        return e;
    };
    Konto = edit(QStringLiteral("Konto"), 8);
    Pohyb = edit(QStringLiteral("Pohyb"), 8);
    Popis = edit(QStringLiteral("Popis"), 120);
    CisloDokladu = edit(QStringLiteral("Číslo dokladu"), 16);
    Datum = new DateEdit(this);
    Datum->setObjectName(QStringLiteral("Datum"));
    form->addRow(QStringLiteral("Datum"), Datum);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    UseCzechButtonCaptions(box);
    connect(box, &QDialogButtonBox::accepted, this, &THodnoty_JDENIK::bt_okClick);
    form->addRow(box);
}

void THodnoty_JDENIK::bt_okClick() {
    // OK is refused while the date text does not parse. The warning quotes the trimmed text, and
    // focus goes back to the date so the user can correct it.
    if (!Datum->isValidInput()) {
        DialogService::instance().warning(
            QStringLiteral("\"%1\" není platné datum.").arg(Datum->text().trimmed()));
        Datum->setFocus();
        return;
    }
    accept();
}
