#pragma once

#include <QList>
#include <QStringList>

#include "books_double/TrialBalance.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// The invariants of the books that every ledger test checks after it changed the journal:
// each journal document balances exactly; the trial balance's SOUČET has equal debit and
// credit when the opening balances of OSNOVA and the journal rows against 701.* balance; a
// synthetic line is the sum of its analytic lines. Each returns what it found wrong, empty
// when all holds.
class LedgerInvariants {
public:
    static QStringList unbalancedDocuments(db::Database& firm, db::Transaction& tx);
    static QStringList trialBalanceFaults(db::Database& firm, db::Transaction& tx,
                                          const QList<TrialBalanceLine>& analyticLines);
    // All of them, with a trial balance of every date and centre.
    static QStringList check(db::Database& firm);
};
