/*
 * Builds the postal-code record window: two line edits bound to PSC (up to 10 characters) and
 * MESTO (up to 50) in a form on the window body.
 */
#include "shell/masterdata/ui/TZaz_psc.h"

#include <QFormLayout>

TZaz_psc::TZaz_psc(QWidget* parent) : TZaznamPolozky(parent) {
    setObjectName(QStringLiteral("Zaz_psc"));
    setWindowTitle(QStringLiteral("Záznam databáze PSČ"));
    resize(420, 160);
    auto* form = new QFormLayout(body());
    addEdit(form, QStringLiteral("PSČ"), QStringLiteral("PSC"), 10);
    addEdit(form, QStringLiteral("Město"), QStringLiteral("MESTO"), 50);
}
