#include "shell/masterdata/ui/THZ_firmy.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

THZ_firmy::THZ_firmy(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("THZ_firmy"));
    setWindowTitle(QStringLiteral("HZ_firmy"));
    ZmenaJucto = new QCheckBox(QStringLiteral("Změna JÚčto"), this);
    Jucto = new QCheckBox(QStringLiteral("Firma používá JÚČTO"), this);
    ZmenaMax = new QCheckBox(QStringLiteral("Změna Max Období"), this);
    MaxObdobi = new QLineEdit(this);
    MaxObdobi->setMaxLength(4);
    Jucto->setEnabled(false);
    MaxObdobi->setEnabled(false);
    connect(ZmenaJucto, &QCheckBox::toggled, Jucto, &QWidget::setEnabled);
    connect(ZmenaMax, &QCheckBox::toggled, MaxObdobi, &QWidget::setEnabled);
    auto* form = new QFormLayout;
    form->addRow(ZmenaJucto, Jucto);
    form->addRow(ZmenaMax, MaxObdobi);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Storno"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

FirmRules::Bulk THZ_firmy::change() const {
    FirmRules::Bulk b;
    if (ZmenaJucto->isChecked()) b.jucto = Jucto->isChecked();
    if (ZmenaMax->isChecked()) b.maxObdobi = MaxObdobi->text();
    return b;
}
