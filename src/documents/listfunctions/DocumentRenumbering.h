#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

#include "documents/lifecycle/DocumentKey.h"

namespace db {
class Database;
class Query;
class Transaction;
}  // namespace db

class DocumentJournalRows;

// Gives documents new numbers together with everything that refers to them in their cost
// centre: header and lines, the posting queue, the document's own journal document (DENIK
// and POM_DENIK CISLO_DOKLADU under DSTRED), every payment the payment state counts for it
// (DocumentPaymentState::moveSymbols: journal, bank and cash symbols, also of lines without a
// centre), and the links of other documents and lines; the single-entry journal's and payment
// archive's symbols also in every centre that has no document of that number of its own. The
// renumbered document is then paid as the payments naming its new number give. Runs in the
// caller's transaction; the caller commits once or rolls everything back.
class DocumentRenumbering {
public:
    DocumentRenumbering(db::Database& firm, db::Transaction& tx);
    ~DocumentRenumbering();

    // Throws db::Error with the message shown to the user when the new number is taken, or
    // when a journal row books or names the new reference in the centre (DocumentJournalRows).
    void renumber(const DocumentKey& key, const QString& newNumber);

    // Numbers shorter than `width` filled with leading zeros; returns how many changed.
    int widen(const QList<DocumentKey>& keys, int width);
    // Leading zeros removed while a number is longer than `width`; returns how many changed.
    int narrow(const QList<DocumentKey>& keys, int width);

    static QString widened(const QString& number, int width);
    static QString narrowed(const QString& number, int width);
    static QString takenMessage(const QString& reference);

private:
    bool exists(const DocumentKey& key, const QString& number);

    db::Database& db_;
    db::Transaction& tx_;
    // Prepared once and run for every document of a series.
    std::vector<std::unique_ptr<db::Query>> statements_;
    std::unique_ptr<db::Query> exists_;
    std::unique_ptr<DocumentJournalRows> journal_;
};
