/*
 * Gives the caption shown over a line column for its database field name, from a fixed table built
 * once on the first call.
 */
#include "documents/lines/LineColumnTitles.h"

#include <QHash>

QString LineColumnTitles::title(const QString& field) {
    static const QHash<QString, QString> titles{
        {QStringLiteral("PORADI"), QStringLiteral("Pořadí")},
        {QStringLiteral("TYP_POLOZKY"), QStringLiteral("Typ")},
        {QStringLiteral("ID_CENIK"), QStringLiteral("Číslo")},
        {QStringLiteral("TEXT"), QStringLiteral("Název")},
        {QStringLiteral("KS"), QStringLiteral("Počet")},
        {QStringLiteral("MJ"), QStringLiteral("MJ")},
        {QStringLiteral("ZAKL_CENA"), QStringLiteral("Cena")},
        {QStringLiteral("SLEVA"), QStringLiteral("Sleva %")},
        {QStringLiteral("JEDN_CENA"), QStringLiteral("Cena po slevě")},
        {QStringLiteral("CENA_CELKEM"), QStringLiteral("Cena celkem")},
        {QStringLiteral("SAZBA_DPH"), QStringLiteral("Sazba DPH %")},
        {QStringLiteral("CENA_S_DPH"), QStringLiteral("Celkem s DPH")},
        {QStringLiteral("DK"), QStringLiteral("DK")},
        {QStringLiteral("ZARUKA_MES"), QStringLiteral("Měs Zár")},
        {QStringLiteral("UCET_VYNOSY"), QStringLiteral("Výnosový účet")},
        {QStringLiteral("DOKLAD_TYP"), QStringLiteral("Druh dokladu")},
        {QStringLiteral("CISLO_DOKLADU"), QStringLiteral("Číslo dokladu")},
        {QStringLiteral("DATUM"), QStringLiteral("Datum")},
        {QStringLiteral("ID_FIRMA"), QStringLiteral("Firma")},
        {QStringLiteral("SKLAD"), QStringLiteral("Sklad")},
    };
    // A field that is not in the table keeps its own name as the caption, for example "POZNAMKY".
    // The lookup is case-sensitive, so "poradi" is not translated.
    return titles.value(field, field);
}
