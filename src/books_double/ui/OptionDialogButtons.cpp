/*
 * Builds the option dialogs' button row: a default "Vybrat... " button and a cancel button side by
 * side, in a new row added to the given layout.
 */
#include "books_double/ui/OptionDialogButtons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

OptionDialogButtons OptionDialogButtons::add(QDialog* dialog, QBoxLayout* into, const QString& cancelCaption,
                                             const QString& cancelName) {
    OptionDialogButtons b;
    auto* row = new QHBoxLayout;
    b.choose = new QPushButton(QStringLiteral("Vybrat... "), dialog);
    b.choose->setObjectName(QStringLiteral("bt_vybrat"));
    b.choose->setDefault(true);
    b.cancel = new QPushButton(cancelCaption, dialog);
    b.cancel->setObjectName(cancelName);
    row->addWidget(b.choose);
    row->addWidget(b.cancel);
    into->addLayout(row);
    // Only cancel is connected here; choose is returned unconnected for the caller to wire.
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return b;
}
