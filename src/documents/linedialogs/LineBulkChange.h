#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "documents/lifecycle/DocumentKey.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// The bulk change of the lines window: the ticked ones of four line columns (MJ, ZAKAZKA,
// UCET_NAKLADY, UCET_VYNOSY) set on the chosen lines of a document.
class LineBulkChange {
public:
    std::optional<QString> mj, zakazka, ucetNaklady, ucetVynosy;
    bool any() const { return mj || zakazka || ucetNaklady || ucetVynosy; }

    // Writes the changes into the lines at the positions, in the caller's transaction.
    void apply(db::Database& firm, db::Transaction& tx, const DocumentKey& document,
               const QList<int>& positions) const;

    // The checks of the take-over dialog: a kind the take-over knows, a number of at least
    // six characters.
    static bool kindAccepted(const QString& kind);
    static bool numberLengthAccepted(const QString& number);
};
