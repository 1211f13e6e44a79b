#pragma once

#include <QString>

namespace db {
class Database;
class Transaction;
}  // namespace db

// Whether an item of the price list may be deleted: not while it holds an opening stock or a
// stock, nor while document lines of the cost centre move it as goods (offers and orders do
// not count), so no document line is left pointing at a missing item.
class PriceListDelete {
public:
    // The goods lines (TYP_POLOZKY "Z...") of the item in the cost centre, offers and orders
    // (NAB, OBV, OBC) left out.
    static int PocetPohybuPolozky(db::Database& firm, db::Transaction& tx, const QString& stred,
                                  const QString& id);
    // The message refusing the delete of the item of the centre and warehouse; empty when it
    // may go (or is not there any more).
    static QString refusal(db::Database& firm, db::Transaction& tx, const QString& stred,
                           const QString& sklad, const QString& id);
};
