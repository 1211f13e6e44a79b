/*
 * Maps one CENIK row onto a CenikItem. columns() gives the select list, and fromRow reads the same
 * names back from the query's current row, so a column added to one must be added to the other.
 */
#include "documents/lines/CenikItem.h"

#include "platform/db/Query.h"

QString CenikItem::columns() {
    return QStringLiteral(
        "ID, NAZEV, TYP_POLOZKY, SAZBA_DPH, PC_A, PC_B, PC_C, PC_D, PC_E_SDPH, PC_F_SDPH, "
        "PC_G_SDPH, PC_H_SDPH, MJ, EAN, UZIV_KOD1, UZIV_KOD2, DODAVATELSKE_KODY, ID_REMA, "
        "SKLADEM, SKLADOVA_CENA, POZNAMKY");
}

CenikItem CenikItem::fromRow(const db::Query& q) {
    CenikItem c;
    // IDs, item type, unit and EAN are trimmed. The code columns keep their stored blanks, because
    // CenikLookup::codeOccurs looks for blank-separated codes in them.
    c.id = q.value(QStringLiteral("ID")).trimmed();
    c.nazev = q.value(QStringLiteral("NAZEV")).toString();
    c.typPolozky = q.value(QStringLiteral("TYP_POLOZKY")).trimmed();
    // A null VAT class stays a null QString, which is distinct from an empty one.
    c.sazbaDph = q.value(QStringLiteral("SAZBA_DPH")).isNull()
                     ? QString()
                     : q.value(QStringLiteral("SAZBA_DPH")).toString();
    // Index 0 holds PC_A and PC_E_SDPH, index 1 holds PC_B and PC_F_SDPH, and so on up to index 3.
    static const char* const bez[] = {"PC_A", "PC_B", "PC_C", "PC_D"};
    static const char* const s[] = {"PC_E_SDPH", "PC_F_SDPH", "PC_G_SDPH", "PC_H_SDPH"};
    for (int i = 0; i < 4; ++i) {
        c.pcBezDph[i] = q.value(QString::fromLatin1(bez[i])).toDecimal();
        c.pcSDph[i] = q.value(QString::fromLatin1(s[i])).toDecimal();
    }
    c.mj = q.value(QStringLiteral("MJ")).trimmed();
    c.ean = q.value(QStringLiteral("EAN")).trimmed();
    c.uzivKod1 = q.value(QStringLiteral("UZIV_KOD1")).toString();
    c.uzivKod2 = q.value(QStringLiteral("UZIV_KOD2")).toString();
    c.dodavatelskeKody = q.value(QStringLiteral("DODAVATELSKE_KODY")).toString();
    c.idRema = q.value(QStringLiteral("ID_REMA")).toString().trimmed();
    c.poznamky = q.value(QStringLiteral("POZNAMKY")).toString();
    c.skladem = q.value(QStringLiteral("SKLADEM")).toDecimal();
    c.skladovaCena = q.value(QStringLiteral("SKLADOVA_CENA")).toDecimal();
    return c;
}
