#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace db {
class Database;
class Dataset;
class Transaction;
}  // namespace db

// The rows of the archive of earlier years' payments (ARCHIV_UHRAD) as the list and its
// record window change them. A row is a payment of the document its SYMBOL names, so every
// save and delete sets that document's paid amount (and the one the row named before) in the
// same unit of work, committed once.
class PaymentArchive {
public:
    PaymentArchive(db::Database& firm, db::Transaction& tx) : firm_(firm), tx_(tx) {}

    // Saves the row (a dataset in insert or edit state); a new row takes the highest AIC + 1,
    // the next one when another workstation took that key meanwhile. `former`: centre and
    // symbol of the row when its window opened. False when no free key was found in a few
    // tries (nothing saved).
    bool save(db::Dataset& row, const std::pair<QString, QString>& former);
    // Deletes the rows by AIC; the number deleted.
    int remove(const QList<qint64>& aics);
    // After the list's rows were replaced from a file ("Import databáze"): the rows before are
    // gone, so every document of every centre is set from its payments, within the caller's
    // transaction.
    void afterRowsReplaced();

private:
    db::Database& firm_;
    db::Transaction& tx_;
};
