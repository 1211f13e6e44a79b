#pragma once

#include <QDate>
#include <QString>

#include <vector>

#include "documents/exchange/VatRateClasses.h"

class Tobj_dph;
namespace db {
class Database;
class Transaction;
}  // namespace db

// A document of a tax period with its VAT bases.
struct PeriodDocument {
    QString stred, kind, number, rok, dic, typDph, vs;
    QDate dph, dphKh;
    Decimal total;  // CELKEMKC
    VatBases bases;
    // False when the document's rate set cannot be read (a malformed list, no rates known
    // for its date): its bases are then empty and it is to be left out and named.
    bool readable = true;
};

// The VAT bases of every document of one kind in a tax period from one grouped query over
// the documents and their lines (a row per document and line rate), each document classed
// by its own rate set as TObj_Doklad::GetZakladyDane classes a single one.
class PeriodVatBases {
public:
    // Documents of `kind` whose tax point lies in [from, to], only tax documents when
    // `taxDocumentsOnly`, in the order CISLO_DOKLADU, STRED, ROK.
    static std::vector<PeriodDocument> read(db::Database& firm, db::Transaction& tx,
                                            const QString& kind, const QDate& from,
                                            const QDate& to, bool taxDocumentsOnly,
                                            Tobj_dph& rates);
};
