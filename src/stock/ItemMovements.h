#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

#include "platform/decimal/Decimal.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// The document lines of one price-list item in a cost centre (any warehouse), in the order
// the stock walks them, with the summary of the stock lines into the item's end state.
// Reads run in the caller's transaction. Each change is a unit of work of its own,
// committed before it returns (a lock conflict tried again first, a failure taken back
// whole and thrown on): the caller's unit (an open document or card) gets nothing of it and
// holds no row of it afterwards.
class ItemMovements {
public:
    enum View { StockLines = 0, LiveLines = 1, AllLines = 2 };
    static QString viewTitle(int view);  // "Skladové pohyby", "Ostré  pohyby", "Všechny pohyby"
    static int nextView(int view) { return (view + 1) % 3; }

    struct Line {
        QString kind, number;
        int poradi = 0;
        QDate date;
        QString partner;
        Decimal jednCena, jednCenaSklad, skladovaCena1, ks;
        QString sklad, prijem, item;
        Decimal koncKs;
        QString lock;
        bool isStock() const { return sklad == u"T"; }
        // Stock leaving: sold ("F") of a positive or received ("T") of a negative quantity.
        bool isIssue() const;
    };
    struct Summary {
        Decimal openingQty, openingPrice, openingValue;
        Decimal receiptQty, receiptValue;  // added
        Decimal issueQty, issueValue;      // negative
        Decimal endQty, endValue;
        std::optional<Decimal> endPrice;  // none when the end quantity is zero
    };
    // Sums the stock lines from the opening quantity and unit price.
    static Summary summarize(Decimal openingQty, Decimal openingPrice, const QList<Line>& lines);

    ItemMovements(db::Database& firm, db::Transaction& tx, const QString& centre);
    // The price-list card's name and opening state (warehouse "0" first).
    struct Card {
        QString id, name;
        Decimal openingQty, openingPrice;
    };
    std::optional<Card> card(const QString& item);
    QList<Line> read(const QString& item, int view);
    // "Lock obraty": every line of the view gets LOCK 'T', so the stock recount keeps it.
    void lockLines(const QString& item, int view);
    // A stock price typed for one line: SKLADOVA_CENA1 or JEDN_CENA_SKLAD (column checked
    // by the caller's choice of the two). The line is locked with it, so no recount or save
    // of its document replaces the price again.
    void setLinePrice(const Line& line, bool unitPrice, Decimal price);
    // "Přeřadit na jinou skladovou kartu": the lines go to the item `to` in one step: both
    // cards of the warehouse locked in ID order, the lines rewritten, the old item
    // recounted, then the new one. The lines moved.
    int moveLines(const QString& from, const QList<Line>& lines, const QString& to,
                  const QString& sklad);

private:
    static QString where(int view);
    template <typename Write>
    void inOwnUnit(const QString& name, Write&& write);
    db::Database& db_;
    db::Transaction& tx_;
    QString centre_;
};
