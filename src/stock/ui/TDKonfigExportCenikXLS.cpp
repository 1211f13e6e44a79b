/*
 * Builds the column-choice dialog of the workbook export. The stored value is parsed into the
 * chosen names, which fill the right list in their stored order. Every offered column not already
 * chosen fills the left list in the offered order. The arrow buttons and double clicks move the
 * current item between the lists, and after acceptance the caller reads the right list back as
 * names, as the value to store, and as the check box state.
 */
#include "stock/ui/TDKonfigExportCenikXLS.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "stock/PriceListWorkbooks.h"

namespace {

// Only the current item moves, and only while it is selected, so a click on an empty list does
// nothing. The name is appended to the end of the target list, e.g. moving X into A,B gives A,B,X.
void moveSelected(QListWidget* from, QListWidget* to) {
    QListWidgetItem* item = from->currentItem();
    if (!item || !item->isSelected()) return;
    to->addItem(from->takeItem(from->row(item))->text());
}

}  // namespace

TDKonfigExportCenikXLS::TDKonfigExportCenikXLS(const QString& iniValue, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TDKonfigExportCenikXLS"));
    setWindowTitle(QStringLiteral("Výběr polí pro export do XLS"));
    VolitelnePolozky = new QListWidget(this);
    VolitelnePolozky->setObjectName(QStringLiteral("VolitelnePolozky"));
    VybranePolozky = new QListWidget(this);
    VybranePolozky->setObjectName(QStringLiteral("VybranePolozky"));
    const QStringList chosen = PriceListWorkbooks::parseChoice(iniValue);
    for (const QString& name : PriceListWorkbooks::offeredColumns())
        if (!chosen.contains(name)) VolitelnePolozky->addItem(name);
    VybranePolozky->addItems(chosen);
    auto* toChosen = new QPushButton(QStringLiteral("->"), this);
    toChosen->setObjectName(QStringLiteral("Button1"));
    auto* toOffered = new QPushButton(QStringLiteral("<-"), this);
    toOffered->setObjectName(QStringLiteral("Button2"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button3"));
    ok->setDefault(true);
    CheckBox1 = new QCheckBox(QStringLiteral("Pouze pole \"publikovat na www\""), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    connect(toChosen, &QPushButton::clicked, this, &TDKonfigExportCenikXLS::Button1Click);
    connect(toOffered, &QPushButton::clicked, this, &TDKonfigExportCenikXLS::Button2Click);
    // The item argument of the double-click signal is dropped; the slot moves whichever item is
    // current.
    connect(VolitelnePolozky, &QListWidget::itemDoubleClicked, this,
            &TDKonfigExportCenikXLS::Button1Click);
    connect(VybranePolozky, &QListWidget::itemDoubleClicked, this,
            &TDKonfigExportCenikXLS::Button2Click);
    // Only OK accepts; closing the window rejects the dialog.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(toChosen);
    buttons->addWidget(toOffered);
    buttons->addStretch();
    auto* grid = new QGridLayout(this);
    grid->addWidget(VolitelnePolozky, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Vybraná pole"), this), 0, 2);
    grid->addWidget(VybranePolozky, 1, 2);
    grid->addWidget(CheckBox1, 2, 0, 1, 2);
    grid->addWidget(ok, 2, 2);
}

void TDKonfigExportCenikXLS::Button1Click() { moveSelected(VolitelnePolozky, VybranePolozky); }
void TDKonfigExportCenikXLS::Button2Click() { moveSelected(VybranePolozky, VolitelnePolozky); }

// Names come back in the right list's order, so moving names out and back in changes the stored
// order.
QStringList TDKonfigExportCenikXLS::chosen() const {
    QStringList names;
    for (int i = 0; i < VybranePolozky->count(); ++i) names << VybranePolozky->item(i)->text();
    return names;
}

QString TDKonfigExportCenikXLS::iniValue() const {
    return PriceListWorkbooks::formatChoice(chosen());
}

bool TDKonfigExportCenikXLS::onlyWww() const { return CheckBox1->isChecked(); }
