/*
 * Extends the rate window with client and job IDs and F2 pickers. F2 in ID_SAZ copies a chosen
 * rate's description, value, minimum length and increment into the form. F2 in the client and job
 * fields only writes the picked code.
 */
#include "vehicle/ui/Tzaz_hod_saz2.h"

#include <QFormLayout>
#include <QLayout>

#include "core/text/Strings.h"
#include "platform/db/Dataset.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "vehicle/WorkReports.h"

Tzaz_hod_saz2::Tzaz_hod_saz2(QWidget* parent) : Tzaz_hod_saz(parent) {
    setObjectName(QStringLiteral("zaz_hod_saz2"));
    setWindowTitle(QStringLiteral("Hodinové sazby upravené"));
    // Relies on the base constructor having set a QFormLayout on the body; the new rows go below
    // the rate's fields.
    auto* form = static_cast<QFormLayout*>(body()->layout());
    addEdit(form, QStringLiteral("ID klienta"), QStringLiteral("ID_KLI"), 8, IdKeyFilter);
    addEdit(form, QStringLiteral("ID zakázky"), QStringLiteral("ID_ZAKP"), 20, IdKeyFilter);
    onF2(QStringLiteral("ID_SAZ"), [this] {
        ModuleOpener* opener = ModuleOpener::program();
        // Without a program opener or a bound dataset nothing happens, because the rate is read
        // through the dataset's database and transaction.
        if (!opener || !dataset()) return;
        const QString code = opener->VyberHodSazbu().trimmed();
        if (code.isEmpty()) return;
        setValue(QStringLiteral("ID_SAZ"), code);
        WorkReports work(dataset()->database(), dataset()->transaction(), QString());
        // A code that work.rate does not find leaves the other fields as they were, with only
        // ID_SAZ changed.
        if (const auto r = work.rate(code)) {
            setValue(QStringLiteral("POPIS"), r->popis);
            setValue(QStringLiteral("POPIS2"), r->popis2);
            setValue(QStringLiteral("HODNOTA"), r->hodnota.toString());
            setValue(QStringLiteral("MIN_DELKA"), QString::number(r->minDelka));
            setValue(QStringLiteral("PRIRUSTEK"), QString::number(r->prirustek));
        }
    });
    // Each picker writes a trimmed, non-empty pick into its field; a cancelled or empty pick
    // leaves the field untouched.
    const auto pickInto = [this](const QString& field, QString (ModuleOpener::*pick)()) {
        onF2(field, [this, field, pick] {
            ModuleOpener* opener = ModuleOpener::program();
            if (!opener) return;
            const QString picked = (opener->*pick)().trimmed();
            if (!picked.isEmpty()) setValue(field, picked);
        });
    };
    pickInto(QStringLiteral("ID_KLI"), &ModuleOpener::VyberAdresu);
    pickInto(QStringLiteral("ID_ZAKP"), &ModuleOpener::VyberPracZakazku);
}
