#include "books_single/ui/THodnoty_JDENIK.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "platform/ui/TextInputDialog.h"

THodnoty_JDENIK::THodnoty_JDENIK(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("THodnoty_JDENIK"));
    setWindowTitle(QStringLiteral("Hodnoty JDENIK"));
    auto* form = new QFormLayout(this);
    form->addRow(new QLabel(QStringLiteral("Definice přednastavených hodnot"), this));
    const auto edit = [&](const QString& label, int max) {
        auto* e = new QLineEdit(this);
        if (max > 0) e->setMaxLength(max);
        form->addRow(label, e);
        return e;
    };
    Konto = edit(QStringLiteral("Konto"), 8);
    Pohyb = edit(QStringLiteral("Pohyb"), 8);
    Popis = edit(QStringLiteral("Popis"), 120);
    CisloDokladu = edit(QStringLiteral("Číslo dokladu"), 16);
    Datum = edit(QStringLiteral("Datum"), 10);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    UseCzechButtonCaptions(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    form->addRow(box);
}
