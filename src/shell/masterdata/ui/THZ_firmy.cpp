/*
 * Builds the bulk-change dialog for firms. Each value control is enabled only while its "Změna"
 * box is ticked. change() returns a FirmRules::Bulk that holds only the values whose box is
 * ticked.
 */
#include "shell/masterdata/ui/THZ_firmy.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/masterdata/ui/DialogButtons.h"

THZ_firmy::THZ_firmy(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("THZ_firmy"));
    setWindowTitle(QStringLiteral("HZ_firmy"));
    ZmenaJucto = new QCheckBox(QStringLiteral("Změna JÚčto"), this);
    Jucto = new QCheckBox(QStringLiteral("Firma používá JÚČTO"), this);
    ZmenaMax = new QCheckBox(QStringLiteral("Změna Max Období"), this);
    MaxObdobi = new QLineEdit(this);
    // At most four characters; the text is passed into Bulk.maxObdobi without further checks.
    MaxObdobi->setMaxLength(4);
    // Both value controls start disabled to match the unticked boxes; the toggled connections keep
    // them in step afterwards.
    Jucto->setEnabled(false);
    MaxObdobi->setEnabled(false);
    connect(ZmenaJucto, &QCheckBox::toggled, Jucto, &QWidget::setEnabled);
    connect(ZmenaMax, &QCheckBox::toggled, MaxObdobi, &QWidget::setEnabled);
    auto* form = new QFormLayout;
    form->addRow(ZmenaJucto, Jucto);
    form->addRow(ZmenaMax, MaxObdobi);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(*this, QStringLiteral("Storno")));
}

FirmRules::Bulk THZ_firmy::change() const {
    FirmRules::Bulk b;
    // An unticked box leaves its member unset, so that value of the firms is kept; for example,
    // only ZmenaMax ticked gives a Bulk whose jucto is unset.
    if (ZmenaJucto->isChecked()) b.jucto = Jucto->isChecked();
    if (ZmenaMax->isChecked()) b.maxObdobi = MaxObdobi->text();
    return b;
}
