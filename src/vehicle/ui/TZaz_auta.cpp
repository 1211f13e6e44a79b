/*
 * Record form for one car: five edits in the base body, each bound to a column, with a maximum
 * length where one is given and the ID key filter on SPZ.
 */
#include "vehicle/ui/TZaz_auta.h"

#include <QFormLayout>

#include "core/text/Strings.h"

TZaz_auta::TZaz_auta(QWidget* parent) : TZaznamPolozky(parent) {
    setObjectName(QStringLiteral("Zaz_auta"));
    setWindowTitle(QStringLiteral("Auta"));
    resize(460, 240);
    auto* form = new QFormLayout(body());
    addEdit(form, QStringLiteral("SPZ"), QStringLiteral("SPZ"), 12, IdKeyFilter);
    addEdit(form, QStringLiteral("Popis"), QStringLiteral("POPIS"), 80);
    addEdit(form, QStringLiteral("PHM"), QStringLiteral("PHM"), 16);
    // Spotřeba and Náhrada pass no length, taking addEdit's default.
    addEdit(form, QStringLiteral("Spotřeba"), QStringLiteral("SPOTREBA"));
    addEdit(form, QStringLiteral("Náhrada"), QStringLiteral("NAHRADA1"));
}
