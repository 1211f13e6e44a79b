#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/decimal/Decimal.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// The posting of cash documents into the double-entry journal, first stage: each document
// becomes posting proposals in the user's POM_DENIK under its journal number ("P-<desk>-
// <series><number>") and its cost centre (DSTRED), for the posting window (JournalPosting)
// to check and move into DENIK. A document is posted by its posting template (DVZTAH rows by
// their amount codes; the second reduced rate counts in Z5/D5 and CB/CD; a rounding down is a
// negative ZA amount, so the cash account carries the document's amount), or, when it only
// settles a document (SYMBOL), against the receivable or payable accounts that document is
// booked on, spread by what is still open on each. Each document's proposals are written all
// or none in a transaction of their own; a document posted, already proposed, or without a
// way to post it is reported in the protocol and skipped. "211.0000" of a template stands for
// the cash account of the run.
class CashPosting {
public:
    CashPosting(db::Database& firm, QString user);

    struct Run {
        int total = 0;  // documents examined
        int ok = 0;     // proposal rows written, plus one for every document posted by template
        QStringList protocol;
    };
    // The documents of the keys in their order; the protocol of the run with its frame.
    Run propose(const QList<qint64>& aics, const QString& cashAccount);

    // The SQL condition that the POKLADNA row under `alias` is posted: its journal number is in
    // JDENIK, in DENIK under its centre or without one, or an opening internal
    // document books it as its symbol. The run's "je již zaúčtováno", the repair of the flags
    // and the refused delete all count by it.
    static QString postedCondition(const QString& alias);

    // "Opravit příznak "ZAÚČTOVÁNO"": UZAVRENO of every document of the centre := 'T' when it
    // is posted (postedCondition), else 'F' (one statement). Documents changed.
    static int repairFlags(db::Database& firm, db::Transaction& tx, const QString& stred);

    // Test hooks: > 0 throws while writing the n-th proposal row of a run; called after each
    // row written with its number in the run.
    int failAtRow = 0;
    std::function<void(int row)> rowWritten;

private:
    struct Statements;
    void one(qint64 aic, const QString& cashAccount, Run& run, Statements& s);

    db::Database& db_;
    QString user_;
    int rows_ = 0;
};
