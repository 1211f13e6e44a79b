/*
 * Builds an OK/cancel pair wired to the dialog's accept and reject, pushed to the right by a
 * stretch.
 */
#include "shell/masterdata/ui/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout* okCancelRow(QDialog& dialog, const QString& cancelCaption) {
    // Both buttons are children of the dialog; the layout is returned without a parent, for the
    // caller to add.
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    // The object names let the buttons be found by name.
    ok->setObjectName(QStringLiteral("bt_ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(cancelCaption, &dialog);
    cancel->setObjectName(QStringLiteral("bt_zrusit"));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
