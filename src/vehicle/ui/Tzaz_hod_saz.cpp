/*
 * Builds the hourly-rate record window as one form layout in the body, filled by addRateFields.
 * Tzaz_hod_saz2 reuses that form by reading it back from body().
 */
#include "vehicle/ui/Tzaz_hod_saz.h"

#include <QFormLayout>

#include "core/text/Strings.h"

Tzaz_hod_saz::Tzaz_hod_saz(QWidget* parent) : TZaznamPolozky(parent) {
    setObjectName(QStringLiteral("zaz_hod_saz"));
    setWindowTitle(QStringLiteral("Hodinové sazby"));
    resize(500, 300);
    // The subclass casts body()->layout() to QFormLayout, so this must stay the body's form
    // layout.
    auto* form = new QFormLayout(body());
    addRateFields(form);
}

void Tzaz_hod_saz::addRateFields(QFormLayout* form) {
    addEdit(form, QStringLiteral("ID sazby"), QStringLiteral("ID_SAZ"), 20, IdKeyFilter);
    addEdit(form, QStringLiteral("Popis"), QStringLiteral("POPIS"), 60);
    addEdit(form, QStringLiteral("Popis 2"), QStringLiteral("POPIS2"), 250);
    addEdit(form, QStringLiteral("Hodnota Kč/hod"), QStringLiteral("HODNOTA"));
    addEdit(form, QStringLiteral("Minimální délka (min)"), QStringLiteral("MIN_DELKA"));
    addEdit(form, QStringLiteral("Přírůstek (min), např. 30+15"), QStringLiteral("PRIRUSTEK"));
    addEdit(form, QStringLiteral("AIC"), QStringLiteral("AIC"));
    // AIC is shown for reference only and cannot be typed in.
    setFieldReadOnly(QStringLiteral("AIC"), true);
}
