/*
 * One list window serves both the movement types and the entry types. The flag of the protected
 * constructor picks the object name, the record window, the caption of the function-menu item and
 * which ID rename runs. New and edited rows open in that record window; a new entry type gets PP
 * set to "F" before the window edits it. The ID change asks for the new ID through askNewId and
 * hands the rename to SingleEntryCodes within the window's transaction. It then reloads the list
 * whether the rename succeeded, failed or changed nothing.
 */
#include "books_single/ui/Tdp_jpohyby2.h"

#include <QLineEdit>

#include "books_single/SingleEntryCodes.h"
#include "books_single/ui/Tzaz_jkonto.h"
#include "books_single/ui/Tzaz_jpohyby.h"
#include "core/dialogs/ui/TDNewID.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"

Tdp_jpohyby2::Tdp_jpohyby2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : Tdp_jpohyby2(std::move(env), view, parent, false) {}

Tdp_jpohyby2::Tdp_jpohyby2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent,
                           bool entryTypes)
    : TDataPohledSeznam(std::move(env), view, parent), entryTypes_(entryTypes) {
    if (entryTypes_) {
        setObjectName(QStringLiteral("Tdp_jkonto2"));
        record_ = new Tzaz_jkonto(this);
    } else {
        setObjectName(QStringLiteral("Tdp_jpohyby2"));
        record_ = new Tzaz_jpohyby(this);
    }
    // The default asker limits the dialog to SingleEntryCodes::kIdLength characters and prefills
    // the old ID; a cancelled dialog returns no value, which stops the change.
    askNewId = [this](const QString& old) -> std::optional<QString> {
        TDNewID d(this);
        d.NewID->setMaxLength(SingleEntryCodes::kIdLength);
        d.NewID->setText(old);
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        return d.NewID->text();
    };
    addFunction(entryTypes_ ? QStringLiteral("Změna ID této položky")
                            : QStringLiteral("Změnit ID této položky"),
                QStringLiteral("ZmenitID1"), [this] { ZmenitID1Click(); });
}

void Tdp_jpohyby2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    // The preset runs on the freshly inserted row before the record window edits it, so the user
    // can still change PP.
    editNewIn(*record_, [this](db::Dataset& row) {
        if (entryTypes_) row.setField(QStringLiteral("PP"), QStringLiteral("F"));
    });
}

void Tdp_jpohyby2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    TDataPohledSeznam::bt_opravaClick();
    editCurrentIn(*record_);
}

void Tdp_jpohyby2::ZmenitID1Click() {
    const QString old = currentValue(QStringLiteral("ID"));
    if (old.isEmpty()) return;
    const std::optional<QString> id = askNewId(old);
    // An empty, blank-only or unchanged answer does nothing; the trimmed form is only used for
    // these tests, and the answer goes to the rename as typed.
    if (!id || id->trimmed().isEmpty() || id->trimmed() == old) return;
    SingleEntryCodes codes(database(), tx());
    DialogService& dialogs = DialogService::instance();
    try {
        const bool changed = entryTypes_
                                 ? codes.changeEntryTypeId(old, *id, Akt_program.jucto, dialogs)
                                 : codes.changeMovementTypeId(old, *id, dialogs);
        // logic()'s counter is incremented only when the rename reports that something changed.
        if (changed) logic().incrementCounter();
    } catch (const db::Error& e) {
        // A database error is shown rather than rethrown, so the reload below still runs.
        dialogs.error(e.message());
    }
    Nacti_data();
}
