/*
 * Implements the firm list window. New and edit go through the base with one TZaznam_firmy record
 * window. Afterwards, afterRecord reapplies the sample-firm rule when the current firm's ID is
 * DEMO. Deletion, the bulk change and the creation of the sample firm each use a FirmRules that
 * rules() builds afresh over the window's database and transaction. After a successful bulk change
 * or sample-firm creation, the list counter is incremented and the data is read again.
 */
#include "shell/masterdata/ui/TDP_firmy2.h"

#include "core/startup/MainWindowLink.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/masterdata/ui/THZ_firmy.h"
#include "shell/masterdata/ui/TZaznam_firmy.h"

TDP_firmy2::TDP_firmy2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent), record_(new TZaznam_firmy(this)) {
    setObjectName(QStringLiteral("TDP_firmy2"));
    addFunction(QStringLiteral("Hromadné změny v databázi"), QStringLiteral("Hromadnzmnyvdatabzi1"),
                [this] { Hromadnzmnyvdatabzi1Click(); });
    addFunction(QStringLiteral("Založení DEMO firmy"), QStringLiteral("ZaloenDEMOfirmy1"),
                [this] { ZaloenDEMOfirmy1Click(); });
    askBulkChange = [this]() -> std::optional<FirmRules::Bulk> {
        THZ_firmy dialog(this);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.change();
    };
}

FirmRules TDP_firmy2::rules() { return FirmRules(database(), tx(), DialogService::instance()); }

void TDP_firmy2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    editNewIn(*record_);
    // Runs whether or not the record was saved; afterRecord decides by the current row's ID.
    afterRecord();
}

void TDP_firmy2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    TDataPohledSeznam::bt_opravaClick();
    editCurrentIn(*record_);
    afterRecord();
}

// The sample firm keeps its fixed name and numbers whatever was typed.
void TDP_firmy2::afterRecord() {
    // Any firm other than DEMO is left exactly as saved.
    if (currentValue(QStringLiteral("ID")) != QLatin1String("DEMO")) return;
    auto row = currentRecord();
    if (!row) return;
    FirmRules::applySampleFirmRule(*row);
    // The fixed values are committed before Nacti_data reads the list again.
    tx().commitRetaining();
    Nacti_data();
}

void TDP_firmy2::bt_zrusitClick() {
    if (!isEnabled("bt_zrusit")) return;
    FirmRules r = rules();
    for (const QString& id : markedOrCurrent(QStringLiteral("ID"))) {
        // Each marked firm is checked against the program's data directory and current firm; the
        // first refusal stops the deletion of all of them.
        const QString refusal = r.deleteRefusal(id, Akt_program.datadir, Akt_program.firma);
        if (!refusal.isEmpty()) {
            DialogService::instance().warning(refusal);
            return;
        }
    }
    TDataPohledSeznam::bt_zrusitClick();
}

void TDP_firmy2::Hromadnzmnyvdatabzi1Click() {
    const std::optional<FirmRules::Bulk> bulk = askBulkChange();
    // A Bulk with neither jucto nor maxObdobi set (no box ticked in the dialog) changes nothing
    // and is dropped.
    if (!bulk || (!bulk->jucto && !bulk->maxObdobi)) return;
    const QStringList ids = markedOrCurrent(QStringLiteral("ID"));
    // A negative result means the change did not go through; nothing is reported or read again.
    if (rules().bulkChange(ids, *bulk) < 0) return;
    // Marked firms are named one by one as they were changed.
    if (!markedRows().isEmpty())
        for (const QString& id : ids)
            MainWindowLink::instance().showStatus(QStringLiteral("Provedeny hromadné změny u firmy ") + id);
    logic().incrementCounter();
    Nacti_data();
}

void TDP_firmy2::ZaloenDEMOfirmy1Click() {
    if (!rules().createSampleFirm()) return;
    logic().incrementCounter();
    Nacti_data();
}
