#pragma once

#include <QString>

#include <array>

#include "platform/decimal/Decimal.h"

namespace db {
class Query;
}

// The columns of a price-list item that a document line takes.
struct CenikItem {
    QString id;
    QString nazev;
    QString typPolozky;
    QString sazbaDph;                   // the VAT class of the item
    std::array<Decimal, 4> pcBezDph{};  // PC_A .. PC_D
    std::array<Decimal, 4> pcSDph{};    // PC_E_SDPH .. PC_H_SDPH
    QString mj;
    QString ean;
    QString uzivKod1;
    QString uzivKod2;
    QString dodavatelskeKody;
    QString idRema;
    QString poznamky;
    Decimal skladem;
    Decimal skladovaCena;

    static QString columns();  // the select list that fromRow reads
    static CenikItem fromRow(const db::Query& q);
};
