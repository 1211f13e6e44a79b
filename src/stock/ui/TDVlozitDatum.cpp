/*
 * Builds a small tool-window prompt for a date and its static ask wrapper. The field starts at
 * today, and OK accepts only while the field's input is valid. ask maps any rejection to nullopt
 * and otherwise returns whatever date the field holds, which the prompt says may be left empty.
 */
#include "stock/ui/TDVlozitDatum.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/DateEdit.h"

TDVlozitDatum::TDVlozitDatum(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("TDVlozitDatum"));
    setWindowTitle(QStringLiteral("Datum ?"));
    datum = new DateEdit(this);
    datum->setDate(QDate::currentDate());
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (datum->isValidInput()) accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Vložte datum: "), this));
    layout->addWidget(datum);
    layout->addWidget(
        new QLabel(QStringLiteral("Pokud nechcete omezovat \r\nvýběr datumem nezadávejte nic"), this));
    layout->addWidget(ok);
}

std::optional<QDate> TDVlozitDatum::ask(QWidget* parent) {
    TDVlozitDatum dialog(parent);
    // Closing the window or pressing Esc rejects the dialog, which gives nullopt rather than a
    // date.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.datum->date();
}
