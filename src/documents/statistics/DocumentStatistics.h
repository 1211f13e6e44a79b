#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "documents/statistics/NamedValues.h"

class DialogService;
namespace db {
class Database;
class Transaction;
}  // namespace db

// Statistics of documents written to their headers: sale value of goods, transport, services,
// fees and other lines, the goods on the stock side (the linked stock documents of a trade
// document), margins and what remains undelivered. Runs in the caller's transaction; the
// caller commits, except the list's recount, which is a unit of work of its own.
class DocumentStatistics {
public:
    using Status = std::function<void(const QString&)>;
    using Log = std::function<void(const QString&)>;

    DocumentStatistics(db::Database& firm, db::Transaction& tx, DialogService& dialogs,
                       QString centre);
    // The main window's log, while logging is on: GetCastky3 names each linked document.
    void setLog(Log log) { log_ = std::move(log); }

    // The stock kind whose documents deliver a kind's goods: DL for VFA, PS for PFA.
    static QString LinkedKind(const QString& kind);
    static bool IsStockKind(const QString& kind);

    // The statistics of one document after it was derived: a stock document from its own
    // lines, a trade document from its lines and from the stock documents of the linked kind
    // made from it (each of which is recounted too).
    void GetCastky3(const QString& kind, const QString& number, const QString& linkedKind);

    // The recount of the document list ("Přepočítej zboží"): the documents of one kind with
    // the given numbers, their linked stock documents, and the average stock price of each
    // goods line from the linked documents. Three set-based statements per batch of numbers,
    // all batches one unit of work: committed whole, or taken back whole and the error thrown.
    void recount(const QString& kind, const QStringList& numbers, const Status& status = {});

    // Sums of a document's lines by item type ("Z", "D", "S", "R", "A", "O", "" and "ZS" for
    // the goods at stock price), as GetCastky3 counts them.
    NamedValues typeSums(const QString& kind, const QString& number, bool secondaryApart,
                         const QString& reportedAs);

private:
    struct StockSide {
        Decimal goods, goodsAtStock;
    };
    StockSide stockStatistics(const QString& kind, const QString& number,
                              const QString& reportedAs);
    void recountBatches(const QString& kind, const QStringList& numbers, const Status& status);
    void tradeStatistics(const QString& kind, const QString& number, const QString& linkedKind);
    void update(const QString& kind, const QString& number, const QString& assignments,
                std::initializer_list<std::pair<QString, Decimal>> values);

    db::Database& firm_;
    db::Transaction& tx_;
    DialogService& dialogs_;
    QString centre_;
    Log log_;
};
