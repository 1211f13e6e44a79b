/*
 * Builds the JPOHYBY record form: one form layout on body() holding the ID and name edits and a
 * combo for the item type.
 */
#include "books_single/ui/Tzaz_jpohyby.h"

#include <QFormLayout>

#include "core/text/Strings.h"

Tzaz_jpohyby::Tzaz_jpohyby(QWidget* parent) : TZaznamPolozky(parent) {
    setObjectName(QStringLiteral("zaz_jpohyby"));
    setWindowTitle(QStringLiteral("Záznam databáze JPOHYBY "));
    resize(420, 160);
    auto* form = new QFormLayout(body());
    addEdit(form, QStringLiteral("ID"), QStringLiteral("ID"), 8, IdKeyFilter);
    addEdit(form, QStringLiteral("Popis"), QStringLiteral("NAZEV"), 50);
    // Display texts and codes pair by position (Pokladna with P, Banka with B), so both lists must
    // keep the same length and order.
    addCombo(form, QStringLiteral("Typ položky"), QStringLiteral("TYP"),
             {QStringLiteral("Pokladna"), QStringLiteral("Banka")},
             {QStringLiteral("P"), QStringLiteral("B")});
}
