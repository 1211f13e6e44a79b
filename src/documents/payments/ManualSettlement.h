#pragma once

#include <QDate>
#include <QString>

#include "documents/lifecycle/DocumentKey.h"
#include "platform/decimal/Decimal.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// "Nastavit doklad jako uhrazený #": what is still open of a document is settled by a row of
// the archive of earlier payments (ARCHIV_UHRAD) naming it, dated the day of the mark, under
// the voucher text(). The paid state counts it like any payment, so later saves and payment
// updates keep it, the delete refuses the document as one named by a payment, and the user
// takes it back by deleting that row in "Archív úhrad z předchozích let". A retail sale is
// paid at the till and not recomputed from payments: its paid amount becomes its total.
class ManualSettlement {
public:
    ManualSettlement(db::Database& firm, db::Transaction& tx) : firm_(firm), tx_(tx) {}

    // The archive row's CISLO_DOKLADU, naming the mark where the payments are listed.
    static QString voucher() { return QStringLiteral("Nastaven jako uhrazený"); }

    // Settles the document within the caller's transaction and sets its paid state; nothing
    // is written for a document already paid in full. True when the document exists.
    bool settle(const DocumentKey& key, const QDate& day);

private:
    void insertRow(const DocumentKey& key, const QDate& day, const Decimal& amount);

    db::Database& firm_;
    db::Transaction& tx_;
};
