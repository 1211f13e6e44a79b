#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "books_double/AccountTurnover.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// What the trial balance is asked for: the period, analytic accounts or synthetic ones only,
// one job and one cost centre when given.
struct TrialBalanceOptions {
    QDate from, to;
    bool analytic = true;
    QString job, centre;
};

// One line of the trial balance: a synthetic account (named after the first account of its
// group) or, with analytic accounts, one account of OSNOVA.
struct TrialBalanceLine {
    QString account;  // the synthetic part or the whole ID
    QString name;
    bool synthetic = false;
    AccountTurnover t;
    friend bool operator==(const TrialBalanceLine&, const TrialBalanceLine&) = default;
};

struct TrialBalanceResult {
    bool ok = false;
    QString error;              // the database's message when the run failed
    QList<TrialBalanceLine> lines;  // every line in OSNOVA order, zero lines too
    AccountTurnover totals;     // of the synthetic lines
    QStringList report;
    QString file;               // the report in the DUMP folder
};

// "Obratová předvaha": the turnover of every account of OSNOVA over the journal DENIK, written
// into OSNOVA's working columns (analytic accounts) and reported as fixed-width lines.
//
// The journal is read once, grouped by debit and credit account and by before/in the period
// (rows against 701.* are opening balance of the other side); synthetic lines and the opening
// balances POC_* are summed in memory by prefix, so a journal account missing from OSNOVA
// still counts in its synthetic line and a 701 account has no line. The clearing and the
// write-back are one unit of work: a failed or killed run leaves OSNOVA as it was.
class TrialBalance {
public:
    using Status = std::function<void(const QString&)>;

    TrialBalance(db::Database& firm, Status status = {});

    // The lines, in the caller's transaction, with one grouped pass over the journal.
    static QString groupedJournalSql(const TrialBalanceOptions& options);
    static QList<TrialBalanceLine> compute(db::Database& firm, db::Transaction& tx,
                                           const TrialBalanceOptions& options);
    // The same lines with one turnover query per account (LedgerRoutines::Obrat_uctu).
    static QList<TrialBalanceLine> computeAccountByAccount(db::Database& firm,
                                                           db::Transaction& tx,
                                                           const TrialBalanceOptions& options);
    static AccountTurnover totals(const QList<TrialBalanceLine>& lines);
    // The report's lines (the lines with a non-zero value, the sum and the frame).
    static QStringList report(const QList<TrialBalanceLine>& lines,
                              const TrialBalanceOptions& options, const QString& firmName,
                              const QDateTime& created);
    static QString reportFileName() { return QStringLiteral("Obratová předvaha.txt"); }

    // In the caller's unit of work: clears the working columns of OSNOVA and writes the
    // analytic accounts' results (only with analytic accounts); the lines.
    QList<TrialBalanceLine> fill(db::Transaction& tx, const TrialBalanceOptions& options);

    // The whole run: clears the working columns of OSNOVA, writes the analytic accounts'
    // results, saves the report into `dumpDir`, all or nothing.
    TrialBalanceResult Obratova_predvaha(const TrialBalanceOptions& options,
                                         const QString& firmName, const QString& dumpDir);

private:
    db::Database& db_;
    Status status_;
};
