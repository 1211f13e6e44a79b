#pragma once

#include <QString>

#include "platform/decimal/Decimal.h"

class DialogService;
class Tobj_dph;
namespace db {
class Database;
class Transaction;
}  // namespace db

// The summary amounts of a stored document header summed again from its lines, by the
// document's own rate set, and written into the header (in the caller's transaction); the
// paid state follows the new total (DocumentPaymentState::updateSaved).
class HeaderRecount {
public:
    HeaderRecount(db::Database& firm, db::Transaction& tx, DialogService& dialogs, Tobj_dph& rates,
                  const QString& centre, Decimal roundingStep);
    // False when the document is not there.
    bool recount(const QString& kind, const QString& number);

private:
    db::Database& db_;
    db::Transaction& tx_;
    DialogService& dialogs_;
    Tobj_dph& rates_;
    QString centre_;
    Decimal step_;
};
