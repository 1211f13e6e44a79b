/*
 * Implements the cash-desk list. New desks open in Tzaz_pokladny with an editable code, the list's
 * cost centre and UZAVRENO "F"; existing desks open with the code locked. The one extra function
 * renames a desk's code through CashBook in the list's transaction, then commits, bumps the
 * counter and reloads.
 */
#include "money/ui/Tdp_pokladny2.h"

#include <QLineEdit>

#include "core/dialogs/ui/TDNewID.h"
#include "money/cash/CashBook.h"
#include "money/ui/Tzaz_pokladny.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

Tdp_pokladny2::Tdp_pokladny2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent), record_(new Tzaz_pokladny(this)) {
    setObjectName(QStringLiteral("Tdp_pokladny2"));
    askNewId = [this]() -> std::optional<QString> {
        TDNewID dialog(this);
        // The new code is limited to 8 characters in the input field itself.
        dialog.NewID->setMaxLength(8);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.NewID->text();
    };
    addFunction(QStringLiteral("Změnit ID této položky"), QStringLiteral("ZmenitID1"),
                [this] { ZmenitID1Click(); });
}

void Tdp_pokladny2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    record_->setFieldReadOnly(QStringLiteral("ID_POKLADNA"), false);
    editNewIn(*record_, [this](db::Dataset& row) {
        row.setField(QStringLiteral("STRED"), logic().env().costCentre);
        row.setField(QStringLiteral("UZAVRENO"), QStringLiteral("F"));
    });
}

void Tdp_pokladny2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    TDataPohledSeznam::bt_opravaClick();
    // The code is read-only only while an existing desk is edited and becomes editable again
    // afterwards, so the shared record window starts the next new desk editable.
    record_->setFieldReadOnly(QStringLiteral("ID_POKLADNA"), true);
    editCurrentIn(*record_);
    record_->setFieldReadOnly(QStringLiteral("ID_POKLADNA"), false);
}

void Tdp_pokladny2::ZmenitID1Click() {
    const QString oldId = currentValue(QStringLiteral("ID_POKLADNA"));
    if (oldId.isEmpty()) return;
    const std::optional<QString> newId = askNewId();
    // A cancel or a blank code changes nothing.
    if (!newId || newId->trimmed().isEmpty()) return;
    DialogService& dialogs = DialogService::instance();
    QString refusal;
    try {
        // A non-empty refusal means nothing is committed; a database error is treated as a refusal
        // and shown the same way.
        refusal = CashBook(database(), tx(), logic().env().costCentre).changeDeskCode(oldId, *newId);
        if (refusal.isEmpty()) tx().commitRetaining();
    } catch (const db::Error& e) {
        refusal = e.message();
    }
    if (!refusal.isEmpty()) {
        dialogs.warning(refusal);
        return;
    }
    logic().incrementCounter();
    dialogs.showMessage(QStringLiteral("Úspěšně provedeno"));
    Nacti_data();
}
