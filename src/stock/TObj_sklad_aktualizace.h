#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class TwoBarProgress;

namespace db {
class Database;
class Transaction;
}  // namespace db

// The recount of stock cards by weighted average cost: one item in the caller's transaction
// (AktualizujPolozku), or every item of the cost centre and warehouse (AktualizujVse) in one
// ordered pass over the stock lines, committed per batch of items. Cards are never nulled
// first: each batch locks its CENIK rows, writes the rows that changed and commits, so a
// failure or a kill leaves every card either as it was or recounted.
class TObj_sklad_aktualizace {
public:
    TObj_sklad_aktualizace(db::Database& firm, db::Transaction& tx, const QString& stred,
                           const QString& sklad);

    // Recounts one item (lines after `limit` are left out and keep their columns). False
    // when the item is not on the price list of the centre and warehouse. An item with a
    // linked price that does not read is left as it was and named in unreadableLinks().
    bool AktualizujPolozku(const QString& id, std::optional<QDate> limit = {});
    const QStringList& unreadableLinks() const { return unreadable_; }

    struct Result {
        bool ok = true;
        int items = 0;         // cards recounted
        int cardsWritten = 0;  // cards whose values changed
        int linesWritten = 0;  // lines whose stock columns changed
        bool aborted = false;  // the user stopped the run with cards still to recount
        QString error;
        // Items left as they were because a linked price does not read: one text each naming
        // the item, the document, the line and the link.
        QStringList unreadable;
    };
    // Every card of the centre and warehouse, `batchSize` items per transaction; a batch that
    // meets another workstation's lock is rolled back and tried again (three times).
    static Result AktualizujVse(db::Database& firm, const QString& stred, const QString& sklad,
                                std::optional<QDate> limit, TwoBarProgress* progress = nullptr,
                                int batchSize = 500);

    // The stocktaking of the period from..to: every card of the centre and warehouse is
    // recounted as AktualizujVse does (shown as the second of the stocktaking's own four
    // progress steps), then the centre's and warehouse's rows of SKLAD2 are built
    // anew in one transaction from one grouped pass over the same stock lines the recount
    // walks, with the direction the engines give (PRIJEM and the sign of KS), so CELKEM_TOTAL
    // is the SKLADEM just recounted. A failure, or a recount the user stopped ("Přerušit"),
    // leaves SKLAD2 as it was and says the stocktaking was not done.
    struct InventoryResult {
        bool ok = true;
        bool aborted = false;  // stopped by the user before SKLAD2 was built
        int rows = 0;
        QStringList faults;  // "Závady inventura" ... "--- konec sestavy ---"
        QString error;
        QStringList unreadable;  // the recount's items left as they were (also in faults)
    };
    static InventoryResult Inventura(db::Database& firm, const QString& stred,
                                     const QString& sklad, const QDate& from, const QDate& to,
                                     TwoBarProgress* progress = nullptr, int batchSize = 500);
    static QString abortedText();
    // The SKLAD2 row of one item (replaced when there), in the caller's transaction; false
    // when the item is no goods card of the centre and warehouse.
    static bool InventuraRadek(db::Database& firm, db::Transaction& tx, const QString& stred,
                               const QString& sklad, const QDate& from, const QDate& to,
                               const QString& id);
    // The stocktaking's grouped sums of the lines (p = POHYB) as select columns, with the
    // parameters :OD and :DO.
    static QString inventorySums();

private:
    db::Database& db_;
    db::Transaction& tx_;
    QString stred_;
    QString sklad_;
    QStringList unreadable_;
};
