/*
 * Builds the period-choice dialog: a combo box of period items, a check box that limits the report
 * to the current centre, and an OK button that accepts. Callers fill it with setItems, run exec,
 * then read picked and onlyCurrentCentre. Closing it any other way ends it as rejected.
 */
#include "vat/ui/TVyb_dph.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TVyb_dph::TVyb_dph(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Vygenerovat výkaz DPH"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Vygenerovat výkaz DPH:"), this));
    layout->addWidget(new QLabel(QStringLiteral("1. Vyberte období"), this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    layout->addWidget(ComboBox1);
    CHB1 = new QCheckBox(QStringLiteral("Pouze aktuální středisko"), this);
    CHB1->setObjectName(QStringLiteral("CHB1"));
    layout->addWidget(CHB1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    layout->addWidget(ok);
    // Only OK is connected, so accept is reached only through this button or its default-button
    // Enter.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TVyb_dph::setItems(const QStringList& items) {
    ComboBox1->clear();
    ComboBox1->addItems(items);
    // With no items the index is -1 and picked() returns an empty text; otherwise the first item
    // is preselected.
    ComboBox1->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

QString TVyb_dph::picked() const { return ComboBox1->currentText(); }

bool TVyb_dph::onlyCurrentCentre() const { return CHB1->isChecked(); }
