#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace db {
class Database;
class Query;
class Transaction;
}  // namespace db

// The journal rows of a document's reference ("VFA-00001") in its cost centre: the
// double-entry journal books it as its journal document (CISLO_DOKLADU under the centre,
// DSTRED, or STRED for rows without one) or names it as a symbol of the centre (payments,
// opening balances); the single-entry journal names it as a row's number or symbol in the
// centre or in none. A document such rows name is not deleted (they would stay and meet the
// next document of that number), and no document is renumbered onto such a reference (two
// documents' journals would merge). One look on the journals' indexes, prepared once.
class DocumentJournalRows {
public:
    DocumentJournalRows(db::Database& firm, db::Transaction& tx);
    ~DocumentJournalRows();

    bool booked(const QString& stred, const QString& reference);
    // Whether either journal books the document itself: rows under its reference as their
    // number (in its centre), not payments naming it by their symbol.
    bool ownRowsBooked(const QString& stred, const QString& reference);

    // The refusal of deleting documents that have journal rows, naming their journal numbers
    // (documents and cash documents alike).
    static QString deleteRefusal(const QStringList& numbers);
    // The refusal of deleting documents whose proposal rows wait, one "<reference> (uživatel
    // <ids>)" each: deleted, the rows would be booked under the next document of the number.
    static QString proposedDeleteRefusal(const QStringList& documents);
    // The refusal of renumbering a document onto a reference the journal holds.
    static QString renumberRefusal(const QString& reference);

private:
    db::Database& firm_;
    db::Transaction& tx_;
    std::unique_ptr<db::Query> look_, own_;
};
