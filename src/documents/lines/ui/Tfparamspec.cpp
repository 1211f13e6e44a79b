/*
 * A modal dialog for the parameters of specification lines: which of three fields links to CENIK
 * first, a one-character supplier prefix, one of nine price levels and its coefficient. load()
 * fills the widgets from a ModuleOpening::LineParams and store() writes them back. edit() runs
 * load, the modal loop and then store, and it stores only after OK. The two combo boxes are saved
 * as plain indexes, so their item order is what the stored numbers mean.
 */
#include "documents/lines/ui/Tfparamspec.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "documents/lines/LinePricing.h"

Tfparamspec::Tfparamspec(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fparamspec"));
    setWindowTitle(QStringLiteral("Parametry"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Parametry pro jednotlivé položky specifikace")));
    auto* form = new QFormLayout;
    chb_ean = new QComboBox;
    // The item order is the stored value, because store() writes the index: EAN is 0, Číslo is 1
    // and DK is 2. Reordering these items changes what saved parameters select.
    chb_ean->addItems({QStringLiteral("EAN"), QStringLiteral("Číslo"), QStringLiteral("DK")});
    form->addRow(QStringLiteral("Prioritní pole pro propojení do CENIKu"), chb_ean);
    e_prefix = new QLineEdit;
    // A longer prefix handed to setText by load() is cut to this one character by QLineEdit.
    e_prefix->setMaxLength(1);
    form->addRow(QStringLiteral("Prefix dodavatele (pro DK)"), e_prefix);
    ps_pismeno = new QComboBox;
    // Nine levels with indexes 0 to 8, as psPismeno stores them; SKLAD is 8.
    ps_pismeno->addItems({QStringLiteral("PC_A"), QStringLiteral("PC_B"), QStringLiteral("PC_C"),
                          QStringLiteral("PC_D"), QStringLiteral("PC_E"), QStringLiteral("PC_F"),
                          QStringLiteral("PC_G"), QStringLiteral("PC_H"), QStringLiteral("SKLAD")});
    form->addRow(QStringLiteral("Cenová hladina"), ps_pismeno);
    e_koeficient = new QLineEdit(QStringLiteral("1,00"));
    form->addRow(QStringLiteral("a její koeficient"), e_koeficient);
    // Whenever editing ends, the typed text is replaced by LinePricing::coefficientText's form of
    // it, so the field shows what store() will save.
    connect(e_koeficient, &QLineEdit::editingFinished, this,
            [this] { e_koeficient->setText(LinePricing::coefficientText(e_koeficient->text())); });
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Zrušit"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void Tfparamspec::load(const ModuleOpening::LineParams& params) {
    chb_ean->setCurrentIndex(params.chbEan);
    e_prefix->setText(params.prefix);
    ps_pismeno->setCurrentIndex(params.psPismeno);
    e_koeficient->setText(LinePricing::coefficientText(params.koeficient));
}

void Tfparamspec::store(ModuleOpening::LineParams& params) const {
    params.chbEan = chb_ean->currentIndex();
    params.prefix = e_prefix->text();
    params.psPismeno = ps_pismeno->currentIndex();
    // The text goes through coefficientText again, so the saved value has that form whatever last
    // set the field.
    params.koeficient = LinePricing::coefficientText(e_koeficient->text());
}

bool Tfparamspec::edit(ModuleOpening::LineParams& params) {
    load(params);
    // Cancel or closing returns false before store(), so params stay as they were.
    if (exec() != QDialog::Accepted) return false;
    store(params);
    return true;
}
