/*
 * Builds the selection dialog shared by the trial balance and the financial closing, with
 * Typ_formulare choosing the mode. The caller sets Typ_formulare before showing the dialog, and
 * showEvent then resets the boxes and edits for that mode. bt_vybratClick stores the period and
 * the trial-balance fields into options_. closingOptions() combines those stored dates and centre
 * with the boxes as they stand. Both readers only make sense after OK, since options_ is filled
 * nowhere else.
 */
#include "books_double/ui/TFVyberObratovaPredvaha.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "books_double/ui/OptionDialogButtons.h"
#include "books_double/ui/PeriodEdits.h"
#include "platform/dialogs/DialogService.h"

namespace {

// Makes a check box with the given caption and object name, parents it to parent and appends it to
// layout.
QCheckBox* check(QWidget* parent, QLayout* layout, const char* name, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    layout->addWidget(c);
    return c;
}

}  // namespace

TFVyberObratovaPredvaha::TFVyberObratovaPredvaha(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFVyberObratovaPredvaha"));
    setWindowTitle(QStringLiteral("Výběrový formulář"));
    auto* all = new QVBoxLayout(this);
    auto* obdobi = new QGroupBox(QStringLiteral("Období"), this);
    auto* dates = new QFormLayout(obdobi);
    period = new PeriodEdits(this, true);
    period->addTo(dates);
    all->addWidget(obdobi);
    auto* include = new QVBoxLayout;
    chb_pocatky = check(this, include, "chb_pocatky", QStringLiteral("Zahrnout počáteční stavy"));
    chb_pred = check(this, include, "chb_pred", QStringLiteral("Zahrnout pohyb před obdobím"));
    chb_obdobi = check(this, include, "chb_obdobi", QStringLiteral("Zahrnout pohyb v období"));
    chb_analytika = check(this, include, "chb_analytika", QStringLiteral("Analytické účty"));
    chb_strediska = check(this, include, "chb_strediska", QStringLiteral("Střediska"));
    all->addLayout(include);
    auto* form = new QFormLayout;
    EStred = new QLineEdit(this);
    EStred->setObjectName(QStringLiteral("EStred"));
    EZakazka = new QLineEdit(this);
    EZakazka->setObjectName(QStringLiteral("EZakazka"));
    form->addRow(QStringLiteral("Středisko"), EStred);
    form->addRow(QStringLiteral("Zakázka"), EZakazka);
    all->addLayout(form);
    auto* hv = new QGroupBox(QStringLiteral("Hospodářský výsledek"), this);
    auto* hvLayout = new QHBoxLayout(hv);
    // The three result boxes are children of the group box hv rather than the dialog, so they sit
    // inside its frame.
    chb_provozni = check(hv, hvLayout, "chb_provozni", QStringLiteral("provozní"));
    chb_financni = check(hv, hvLayout, "chb_financni", QStringLiteral("finanční"));
    chb_mimoradna = check(hv, hvLayout, "chb_mimoradna", QStringLiteral("mimořádný"));
    all->addWidget(hv);
    const OptionDialogButtons buttons =
        OptionDialogButtons::add(this, all, QStringLiteral("Zrušit výběr"), QStringLiteral("bt_zrusit"));
    bt_vybrat = buttons.choose;
    bt_zrusit = buttons.cancel;
    connect(bt_vybrat, &QPushButton::clicked, this, &TFVyberObratovaPredvaha::bt_vybratClick);
}

void TFVyberObratovaPredvaha::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Mode 2 is the closing. Any value other than 1 or 2 only warns and leaves the controls as
    // they were.
    const bool closing = Typ_formulare == 2;
    if (Typ_formulare != 1 && !closing) {
        DialogService::instance().warning(QStringLiteral("NENÍ URČEN TYP TOHOTO FORMULÁŘE..."));
        return;
    }
    // The three include boxes always start ticked. Only the closing lets the user change them; in
    // the trial balance they stay ticked and locked.
    for (QCheckBox* c : {chb_pocatky, chb_pred, chb_obdobi}) {
        c->setChecked(true);
        c->setEnabled(closing);
    }
    chb_analytika->setChecked(true);
    chb_analytika->setEnabled(true);
    // Only the trial balance touches the centres box here, disabling it; the closing leaves its
    // state as it was.
    if (!closing) chb_strediska->setEnabled(false);
    EStred->clear();
    EStred->setEnabled(true);
    EZakazka->clear();
    // The job edit is cleared and locked in both modes, so bt_vybratClick reads an empty job from
    // it.
    EZakazka->setEnabled(false);
    for (QCheckBox* c : {chb_provozni, chb_financni, chb_mimoradna}) {
        // The result boxes are all ticked and usable in the closing, and all unticked and locked
        // in the trial balance.
        c->setChecked(closing);
        c->setEnabled(closing);
    }
    period->DateEdit1->setFocus();
}

void TFVyberObratovaPredvaha::bt_vybratClick() {
    const auto dates = period->dates();
    // Without both valid dates the dialog stays open, and options_ keeps its earlier values.
    if (!dates) return;
    const auto& [from, to] = *dates;
    options_.from = from;
    options_.to = to;
    options_.analytic = chb_analytika->isChecked();
    // Centre and job are stored trimmed; the analytic flag is read from its box at the moment of
    // OK.
    options_.centre = EStred->text().trimmed();
    options_.job = EZakazka->text().trimmed();
    accept();
}

ClosingOptions TFVyberObratovaPredvaha::closingOptions() const {
    // Dates and centre come from options_, as set by the last OK. The include and result flags are
    // read live from the boxes. The analytic flag and the job are not part of the closing's
    // options.
    ClosingOptions c;
    c.from = options_.from;
    c.to = options_.to;
    c.centre = options_.centre;
    c.openings = chb_pocatky->isChecked();
    c.before = chb_pred->isChecked();
    c.period = chb_obdobi->isChecked();
    c.operating = chb_provozni->isChecked();
    c.financial = chb_financni->isChecked();
    c.extraordinary = chb_mimoradna->isChecked();
    return c;
}
