#include "books_double/ui/TFVyberNaklVynos.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "books_double/ui/PeriodEdits.h"

TFVyberNaklVynos::TFVyberNaklVynos(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFVyberNaklVynos"));
    setWindowTitle(QStringLiteral("Výběrový formulář k zaúčtování dokladů do DENIKu (U2)"));
    auto* all = new QVBoxLayout(this);
    auto* dates = new QFormLayout;
    period = new PeriodEdits(this);
    dates->addRow(QStringLiteral("Datum OD"), period->DateEdit1);
    dates->addRow(QStringLiteral("Datum DO"), period->DateEdit2);
    all->addLayout(dates);
    chb_strediska = new QCheckBox(QStringLiteral("Střediska"), this);
    chb_analytika = new QCheckBox(QStringLiteral("Analytické účty"), this);
    for (QCheckBox* c : {chb_strediska, chb_analytika}) {
        all->addWidget(c);
        c->hide();
    }
    auto* buttons = new QHBoxLayout;
    bt_vybrat = new QPushButton(QStringLiteral("Vybrat... "), this);
    bt_vybrat->setObjectName(QStringLiteral("bt_vybrat"));
    bt_vybrat->setDefault(true);
    bt_zrusit = new QPushButton(QStringLiteral("Zrušit výběr"), this);
    bt_zrusit->setObjectName(QStringLiteral("bt_zrusit"));
    buttons->addWidget(bt_vybrat);
    buttons->addWidget(bt_zrusit);
    all->addLayout(buttons);
    connect(bt_vybrat, &QPushButton::clicked, this, &TFVyberNaklVynos::bt_vybratClick);
    connect(bt_zrusit, &QPushButton::clicked, this, &QDialog::reject);
}

void TFVyberNaklVynos::bt_vybratClick() {
    const auto from = period->dateOf(period->DateEdit1, QStringLiteral("Datum OD"));
    if (!from) return;
    const auto to = period->dateOf(period->DateEdit2, QStringLiteral("Datum DO"));
    if (!to) return;
    from_ = *from;
    to_ = *to;
    accept();
}
