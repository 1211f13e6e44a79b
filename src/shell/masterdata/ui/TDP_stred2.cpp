/*
 * Implements the cost-centre list window with one TZaznam_stred record window for new and edited
 * rows. Deletion asks CostCentreRules for a refusal for each marked code, passing the window's
 * current cost centre; the first refusal stops it. The normalisation runs
 * CostCentreRules::normalise and then reads the list again. The counter is incremented only when
 * normalise succeeds.
 */
#include "shell/masterdata/ui/TDP_stred2.h"

#include "platform/db/Dataset.h"
#include "platform/dialogs/DialogService.h"
#include "shell/masterdata/CostCentreRules.h"
#include "shell/masterdata/ui/TZaznam_stred.h"

TDP_stred2::TDP_stred2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent), record_(new TZaznam_stred(this)) {
    setObjectName(QStringLiteral("TDP_stred2"));
    addFunction(QStringLiteral("Normalizace (odstranění závěrečných mezer z ID)"),
                QStringLiteral("NormalizaceodstrannzvrenchmezerzID1"),
                [this] { NormalizaceodstrannzvrenchmezerzID1Click(); });
}

void TDP_stred2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    editNewIn(*record_);
}

void TDP_stred2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    TDataPohledSeznam::bt_opravaClick();
    editCurrentIn(*record_);  // a code changes only through the normalisation
}

void TDP_stred2::bt_zrusitClick() {
    if (!isEnabled("bt_zrusit")) return;
    CostCentreRules rules(database(), tx(), DialogService::instance());
    for (const QString& id : markedOrCurrent(QStringLiteral("ID"))) {
        // The window's own cost centre is passed along, so the rules can refuse deleting the
        // centre being worked in.
        const QString refusal = rules.deleteRefusal(id, logic().env().costCentre);
        if (!refusal.isEmpty()) {
            DialogService::instance().warning(refusal);
            return;
        }
    }
    TDataPohledSeznam::bt_zrusitClick();
}

void TDP_stred2::NormalizaceodstrannzvrenchmezerzID1Click() {
    CostCentreRules rules(database(), tx(), DialogService::instance());
    // The list is read again even when normalise reports failure.
    if (rules.normalise()) logic().incrementCounter();
    Nacti_data();
}
