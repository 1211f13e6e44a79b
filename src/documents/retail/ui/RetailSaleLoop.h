#pragma once

class QWidget;
namespace db {
class Database;
class Transaction;
}  // namespace db

// "&Zjednodušené zadávání dokladů maloobchodu": sale after sale at the till, each under the
// next free number, until a sale window is closed without saving. The number of sales saved.
int RunRetailSales(db::Database& firm, db::Transaction& tx, QWidget* parent);
