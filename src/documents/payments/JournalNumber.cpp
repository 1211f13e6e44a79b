/*
 * Answers JournalNumber::find with a one-off JournalNumberLookup, so each call prepares its query
 * anew.
 */
#include "documents/payments/JournalNumber.h"

#include "documents/payments/JournalNumberLookup.h"

JournalNumber JournalNumber::find(db::Database& firm, db::Transaction& tx, const QString& number,
                                  const QString& centre, Scope scope) {
    return JournalNumberLookup(firm, tx).find(number, centre, scope);
}
