#pragma once

#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "stock/StockLine.h"

namespace db {
class Database;
class Query;
class Transaction;
}  // namespace db

// Reads stock cards and movements of one cost centre and warehouse and writes back what an
// engine computed: only the rows whose stored values differ (columns of four decimals), in
// the caller's transaction. Values are always bound.
class StockMovements {
public:
    StockMovements(db::Database& firm, db::Transaction& tx, const QString& stred,
                   const QString& sklad);
    ~StockMovements();

    // The card of the item; with `lock` its row is locked (FOR UPDATE WITH LOCK), so a
    // second workstation updating the same item waits for this transaction or fails.
    std::optional<StockCard> LoadCard(const QString& id, bool lock);
    // The item's stock lines (SKLAD 'T'), up to `limit` when given, in the walking order.
    std::vector<StockLine> LoadLines(const QString& id, std::optional<QDate> limit = {});

    // The statements and readers shared with the whole-stock pass.
    static QString CardSelect();  // CENIK columns; the caller adds WHERE and ORDER
    static QString LineSelect();  // POHYB columns with the header's link; alias p
    static StockCard CardFrom(const db::Query& q);
    static StockLine LineFrom(const db::Query& q);  // from LineSelect's columns

    // Writes the computed stock columns of the unlocked lines that changed (and mends null
    // prices and quantities to 0); with `itemType` also TYP_POLOZKY. Returns the rows written.
    int WriteLines(const std::vector<StockLine>& lines, const QString& itemType);
    // Writes SKLADEM, SKLADOVA_CENA, INVENTURA_DIFERENCE (and LETOSNI_POHYBY when computed)
    // when they changed. True when the row was written.
    bool WriteCard(const StockCard& card);

    const QString& stred() const { return stred_; }
    const QString& sklad() const { return sklad_; }

private:
    db::Database& db_;
    db::Transaction& tx_;
    QString stred_;
    QString sklad_;
    std::unique_ptr<db::Query> writeLine_;
    std::unique_ptr<db::Query> writeCard_;
};
