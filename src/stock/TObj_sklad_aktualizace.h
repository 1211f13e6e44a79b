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
    // when the item is not on the price list of the centre and warehouse.
    bool AktualizujPolozku(const QString& id, std::optional<QDate> limit = {});

    struct Result {
        bool ok = true;
        int items = 0;         // cards recounted
        int cardsWritten = 0;  // cards whose values changed
        int linesWritten = 0;  // lines whose stock columns changed
        QString error;
    };
    // Every card of the centre and warehouse, `batchSize` items per transaction; a batch that
    // meets another workstation's lock is rolled back and tried again (three times).
    static Result AktualizujVse(db::Database& firm, const QString& stred, const QString& sklad,
                                std::optional<QDate> limit, TwoBarProgress* progress = nullptr,
                                int batchSize = 500);

private:
    db::Database& db_;
    db::Transaction& tx_;
    QString stred_;
    QString sklad_;
};
