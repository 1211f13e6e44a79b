#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "platform/db/Value.h"
#include "platform/decimal/Decimal.h"

namespace db {
class Database;
class Query;
class Transaction;
}  // namespace db

// The document lines of one price-list item in a cost centre (any warehouse), in the order
// the stock walks them, with the summary of the stock lines into the item's end state.
// Reads run in the caller's transaction. A change of the lines of the document the caller
// edits (setOpenDocument) goes into that document's held changes, saved or cancelled with
// it. The other documents' lines are changed after their edit locks were taken (a document
// another user has open is named and left out), in a unit of work of its own committed
// before the change returns (a lock conflict tried again first): the caller's unit gets
// nothing of it and holds no row of it afterwards. A change fails whole: neither part stays.
class ItemMovements {
public:
    // A document by cost centre, kind and number.
    struct Document {
        QString stred, kind, number;
        friend bool operator==(const Document&, const Document&) = default;
    };
    // Takes the edit locks of the documents, runs `work` with the ones it took and releases
    // them; the documents another user has open are named to the user and left out. The
    // documents module provides it (stock lies below the documents); unset, every document
    // is taken.
    using DocumentLocks = std::function<void(
        const QList<Document>& documents, const std::function<void(const QList<Document>&)>& work)>;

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
        QString warehouse;  // ID_SKLAD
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
    // Sums the stock lines of the warehouse from its card's opening quantity and unit price.
    static Summary summarize(Decimal openingQty, Decimal openingPrice, const QList<Line>& lines,
                             const QString& warehouse);

    ItemMovements(db::Database& firm, db::Transaction& tx, const QString& centre);
    // The document edited in the caller's transaction, its line changes held there.
    void setOpenDocument(const Document& document) { openDocument_ = document; }
    void setDocumentLocks(DocumentLocks locks) { locks_ = std::move(locks); }
    // The price-list card of the item in the warehouse: its name and opening state.
    struct Card {
        QString id, name;
        Decimal openingQty, openingPrice;
    };
    std::optional<Card> card(const QString& item, const QString& warehouse);
    QList<Line> read(const QString& item, int view);
    // "Lock obraty": every line of the view gets LOCK 'T', so the stock recount keeps it.
    void lockLines(const QString& item, int view);
    // A stock price typed for one line: SKLADOVA_CENA1 or JEDN_CENA_SKLAD (column checked
    // by the caller's choice of the two). The line is locked with it, so no recount or save
    // of its document replaces the price again. A line that is no longer the item's (changed
    // since it was read) fails the change.
    void setLinePrice(const Line& line, bool unitPrice, Decimal price);
    // "Přeřadit na jinou skladovou kartu": the lines go to the item `to` in one step: both
    // cards of the warehouse locked in ID order, the lines rewritten, the old item
    // recounted, then the new one (the open document's lines are recounted by its save).
    // The lines moved.
    int moveLines(const QString& from, const QList<Line>& lines, const QString& to,
                  const QString& sklad);

private:
    using Params = QList<std::pair<QString, db::Value>>;
    // The runs of one statement over a document's lines, its keys bound to each.
    struct Runs {
        Document document;
        QList<Params> params;
    };
    // What the unit of the other documents does around the writing of their lines.
    using Unit = std::function<void(db::Transaction& tx, const std::function<void()>& writeLines)>;

    static QString where(int view);
    static QString viewCondition(int view);
    Document documentOf(const Line& line) const;
    static Runs& runsOf(QList<Runs>& runs, const Document& document);
    bool isOpen(const Document& document) const;
    // Runs the statement for each parameter set with the document's keys; the lines it met.
    static int runOver(db::Query& q, const Runs& runs, bool oneLineEach);
    // The statement run over the lines of each document: held for the open document, in a
    // unit of its own for the others. With `oneLineEach` a run that meets no line fails.
    // The lines changed.
    int change(const QString& name, const QString& sql, const QList<Runs>& runs,
               bool oneLineEach, const Unit& unit = {});
    db::Database& db_;
    db::Transaction& tx_;
    QString centre_;
    std::optional<Document> openDocument_;
    DocumentLocks locks_;
};
