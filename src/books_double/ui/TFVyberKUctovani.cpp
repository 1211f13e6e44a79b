/*
 * Lets the user pick a period and document series before posting. Each check box takes its object
 * name from PostingSelection::series() by position, and ticked() maps the ticked boxes back to the
 * codes at the same positions, so the captions must stay in the order of series(). bt_vybratClick
 * reads the period, runs PostingSelection::select for the user, period and series, and keeps the
 * result in selected_. The dialog is accepted only when that result is zero or more.
 */
#include "books_double/ui/TFVyberKUctovani.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "books_double/ui/OptionDialogButtons.h"
#include "books_double/PostingSelection.h"
#include "books_double/ui/PeriodEdits.h"
#include "platform/dialogs/DialogService.h"

TFVyberKUctovani::TFVyberKUctovani(db::Database& firm, QString user, QWidget* parent)
    : QDialog(parent), firm_(firm), user_(std::move(user)) {
    setObjectName(QStringLiteral("TFVyberKUctovani"));
    setWindowTitle(QStringLiteral("Výběrový formulář k zaúčtování dokladů do DENIKu (U2)"));
    auto* all = new QVBoxLayout(this);
    period = new PeriodEdits(this);
    period->addTo(all);
    const QStringList captions{QStringLiteral("Vydané faktury (VFA)"),
                               QStringLiteral("Přijaté faktury (PFA)"),
                               QStringLiteral("Dobropisy vydané faktury (DVF)"),
                               QStringLiteral("Dobropisy přijatých faktur (DPF)"),
                               QStringLiteral("Prodejky za hotové (PHO)"),
                               QStringLiteral("Proforma faktury (PRO)")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* c = new QCheckBox(captions[i], this);
        c->setObjectName(QStringLiteral("chb_") + PostingSelection::series().at(i));
        series << c;
        all->addWidget(c);
    }
    // Once the period has been entered, focus moves to the first series check box.
    period->afterPeriod = [this] { series.first()->setFocus(); };
    auto* info = new QGridLayout;
    // These rows are only labels; these document kinds have no check box here.
    const std::pair<const char*, const char*> notes[] = {
        {"Banka", "účtuje se přímo v bankovním výpisu"},
        {"Pokladna", "účtuje se přímo v pokladně"},
        {"Interní doklady, i daňové", "dtto"},
    };
    int row = 0;
    for (const auto& [what, how] : notes) {
        info->addWidget(new QLabel(QString::fromUtf8(what), this), row, 0);
        info->addWidget(new QLabel(QString::fromUtf8(how), this), row++, 1);
    }
    all->addLayout(info);
    const OptionDialogButtons buttons =
        OptionDialogButtons::add(this, all, QStringLiteral("Nevybírat..."), QStringLiteral("bt_nevybirat"));
    bt_vybrat = buttons.choose;
    bt_nevybirat = buttons.cancel;
    connect(bt_vybrat, &QPushButton::clicked, this, &TFVyberKUctovani::bt_vybratClick);
}

QStringList TFVyberKUctovani::ticked() const {
    QStringList out;
    for (int i = 0; i < series.size(); ++i)
        if (series[i]->isChecked()) out << PostingSelection::series().at(i);
    return out;
}

void TFVyberKUctovani::bt_vybratClick() {
    const auto dates = period->dates();
    // A period that cannot be read keeps the dialog open with nothing selected.
    if (!dates) return;
    const auto& [from, to] = *dates;
    PostingSelection selection(firm_, DialogService::instance());
    selected_ = selection.select(user_, from, to, ticked());
    // A negative result from select leaves the dialog open, so the user can change the choice or
    // cancel.
    if (selected_ >= 0) accept();
}
