#pragma once

#include <QString>
#include <QStringList>

#include "stock/LinkPricer.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// Prices credit notes and returns through the document their link names, in the caller's
// transaction. A link is "<kind>-<number>" (a stock document of the cost centre: the stock
// value of its lines of the item divided by their quantity, the lines walked just now taken
// with their new values), "CENIK0" (the item's opening price) or "CENA=<price>" ("," or ".").
// A missing link or one naming no line of the item gives no price and is noted (the line is
// priced at the current average); a price that does not read is no price either: the line is
// named in takeUnreadable() and its item must be left as it was.
class StockLinkPricing : public LinkPricer {
public:
    StockLinkPricing(db::Database& firm, db::Transaction& tx, const QString& stred);

    std::optional<Decimal> linkedPrice(const StockCard& card, const std::vector<StockLine>& lines,
                                       std::size_t index) override;
    QStringList takeUnreadable() override;

    struct Link {
        QString kind;
        QString number;
    };
    // The kind and number of a link text (the kind keeps a "CENA=..." text whole).
    static Link ParseLink(const QString& text);
    static bool IsStockDocumentKind(const QString& kind);

    // Notes on missing or wrong links (never shown by the engines).
    const QStringList& notes() const { return notes_; }

private:
    std::optional<Decimal> documentValue(const StockCard& card, const std::vector<StockLine>& lines,
                                         const Link& link);

    db::Database& db_;
    db::Transaction& tx_;
    QString stred_;
    QStringList notes_;
    QStringList unreadable_;
};
