/*
 * Builds the record window of a cost centre as one form of text fields bound to ID, NAZEV, ULICE,
 * PSC, MESTO, TELEFON and KONTAKT, plus a memo for POZNAMKY; loading and saving come from
 * TZaznamPolozky.
 */
#include "shell/masterdata/ui/TZaznam_stred.h"

#include <QFormLayout>

#include "core/text/Strings.h"

TZaznam_stred::TZaznam_stred(QWidget* parent) : TZaznamPolozky(parent) {
    setObjectName(QStringLiteral("Zaznam_stred"));
    setWindowTitle(QStringLiteral("Záznam databáze Střediska"));
    auto* form = new QFormLayout(body());
    // Only ID passes its typed keys through IdKeyFilter; the other fields take any text up to
    // their length.
    addEdit(form, QStringLiteral("ID"), QStringLiteral("ID"), 8, &IdKeyFilter);
    addEdit(form, QStringLiteral("Název"), QStringLiteral("NAZEV"), 45);
    addEdit(form, QStringLiteral("Ulice"), QStringLiteral("ULICE"), 45);
    addEdit(form, QStringLiteral("PSČ"), QStringLiteral("PSC"), 12);
    addEdit(form, QStringLiteral("Město"), QStringLiteral("MESTO"), 62);
    addEdit(form, QStringLiteral("Telefon"), QStringLiteral("TELEFON"), 25);
    addEdit(form, QStringLiteral("Kontakt"), QStringLiteral("KONTAKT"), 25);
    addMemo(form, QStringLiteral("Poznámky"), QStringLiteral("POZNAMKY"));
}
