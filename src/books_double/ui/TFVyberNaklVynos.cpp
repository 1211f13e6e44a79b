/*
 * Builds the period dialog for the costs-and-revenues report. On "Vybrat" it keeps the two dates,
 * which from() and to() then return. The dates come only from PeriodEdits::dates(); the two check
 * boxes are created and hidden, and nothing reads them.
 */
#include "books_double/ui/TFVyberNaklVynos.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "books_double/ui/OptionDialogButtons.h"
#include "books_double/ui/PeriodEdits.h"

TFVyberNaklVynos::TFVyberNaklVynos(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFVyberNaklVynos"));
    setWindowTitle(QStringLiteral("Výběrový formulář k zaúčtování dokladů do DENIKu (U2)"));
    auto* all = new QVBoxLayout(this);
    period = new PeriodEdits(this);
    period->addTo(all);
    chb_strediska = new QCheckBox(QStringLiteral("Střediska"), this);
    chb_analytika = new QCheckBox(QStringLiteral("Analytické účty"), this);
    for (QCheckBox* c : {chb_strediska, chb_analytika}) {
        all->addWidget(c);
        // Hidden right after being added, so the user can neither see nor tick them.
        c->hide();
    }
    const OptionDialogButtons buttons =
        OptionDialogButtons::add(this, all, QStringLiteral("Zrušit výběr"), QStringLiteral("bt_zrusit"));
    bt_vybrat = buttons.choose;
    bt_zrusit = buttons.cancel;
    connect(bt_vybrat, &QPushButton::clicked, this, &TFVyberNaklVynos::bt_vybratClick);
}

void TFVyberNaklVynos::bt_vybratClick() {
    const auto dates = period->dates();
    // Without a valid pair of dates the dialog stays open, and from_ and to_ keep their earlier
    // values.
    if (!dates) return;
    const auto& [from, to] = *dates;
    from_ = from;
    to_ = to;
    accept();
}
