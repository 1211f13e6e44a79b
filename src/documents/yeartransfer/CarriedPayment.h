#pragma once

#include <QDate>
#include <QString>

#include "documents/lifecycle/DocumentKey.h"
#include "platform/db/Query.h"
#include "platform/decimal/Decimal.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// What a document carried from the previous year had received there, kept as one row of the
// archive of earlier payments (ARCHIV_UHRAD) under `voucher`, so that this year's payment
// state adds it to this year's payments. Written only for a document that is last year's
// (its ROK is the year of its tax date there); a repeated transfer replaces its row, and the
// document's payment state is recomputed in the same unit of work.
class CarriedPayment {
public:
    CarriedPayment(db::Database& firm, db::Transaction& tx, QString voucher);

    void write(const DocumentKey& document, int sourceYear, const Decimal& paid, const QDate& date);

private:
    bool carried(const DocumentKey& document, int sourceYear);

    db::Database& firm_;
    db::Transaction& tx_;
    QString voucher_;
    db::Query year_, remove_, insert_;
};
