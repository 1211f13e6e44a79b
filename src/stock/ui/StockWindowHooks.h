#pragma once

#include <QString>

#include <functional>

#include "stock/ItemMovements.h"

class DialogService;
class QWidget;
namespace db {
class Database;
class Transaction;
}  // namespace db

// What the stock windows show of the documents above them: the documents module sets these
// when it registers its windows (stock lies below documents and cannot call them itself).
// Unset, the items do nothing.
struct StockWindowHooks {
    // The lines window of one document (centre, kind, number), modal, in the caller's
    // transaction.
    std::function<void(db::Database& firm, db::Transaction& tx, const QString& centre,
                       const QString& kind, const QString& number, QWidget* parent)>
        showDocumentLines;
    // The edit locks the item movements take before they change other documents' lines.
    ItemMovements::DocumentLocks documentLocks;
    // "Výpis SN": the serial-number turnover of an item in a cost centre.
    std::function<void(db::Database& firm, db::Transaction& tx, const QString& centre,
                       const QString& item, DialogService& dialogs)>
        showSerialNumbers;

    static StockWindowHooks& get() {
        static StockWindowHooks hooks;
        return hooks;
    }
};
