#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/decimal/Decimal.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// The six running totals of a synthetic account: opening, before the period, in the period.
struct LedgerTotals {
    Decimal pocMd, pocDal, predMd, predDal, obdMd, obdDal;
    bool isZero() const;
    LedgerTotals& operator+=(const LedgerTotals& o);
    Decimal balance() const { return pocMd - pocDal + predMd - predDal + obdMd - obdDal; }
};

// The account turnover prints of the chart of accounts: fixed-width text of every journal row
// of a period with the opening balance, the turnover before the period and the balance, per
// analytic account and per synthetic account ("CELKEM SYNTETICKÝ ÚČET").
//
// Tisk_obratu_uctu1 is the block of one account (three statements of its own). The complete
// general ledger reads the journal once instead: one grouped statement for the openings and the
// turnover before the period, one ordered pass per side over the period, merged account by
// account with the chart, each line handed to the sink as it is made. Both give the same text.
class GeneralLedgerPrint {
public:
    using Sink = std::function<void(const QString& line)>;

    GeneralLedgerPrint(db::Database& firm, db::Transaction& tx);

    // The block of one account; the synthetic total first when the synthetic part changed.
    void Tisk_obratu_uctu1(const QString& account, const QDate& from, const QDate& to,
                           const Sink& out, LedgerTotals& synthetic, QString& rememberedSynthetic);

    // "Tisk obratů analytického účtu", "Tisk obratů syntetického účtu" (the accounts of the
    // list beginning with the synthetic part), "Tisk kompletní hlavní knihy" (the accounts given,
    // in their order). The heads name the firm.
    void analytic(const QString& account, const QDate& from, const QDate& to, const QString& firm,
                  const Sink& out);
    void synthetic(const QString& account, const QStringList& listAccounts, const QDate& from,
                   const QDate& to, const QString& firm, const Sink& out);
    void complete(const QStringList& accounts, const QDate& from, const QDate& to,
                  const QString& firm, const Sink& out);
    // The same text account by account (Tisk_obratu_uctu1 for each).
    void completeByAccount(const QStringList& accounts, const QDate& from, const QDate& to,
                           const QString& firm, const Sink& out);

    // The accounts of the chart in ID order and, when asked, those the journal books that
    // the chart lacks (their blocks then say so), merged in order.
    QStringList ledgerAccounts(bool withJournalOnly);

    // The file names in DUMP: "Obraty účtu <ID>.txt" (an ID of digits and "." only, others
    // made safe), "Obraty účtu S <ID>.txt", "Kompletní hlavní kniha.txt".
    static QString analyticFile(const QString& account);
    static QString syntheticFile(const QString& account);
    static QString completeFile() { return QStringLiteral("Kompletní hlavní kniha.txt"); }

    // Text helpers of the report (public for the tests' expectations).
    // An amount column: the Czech form ("1 210,00"), right-aligned.
    static constexpr int kAmountWidth = 13;
    static QString fixed(const Decimal& v);
    static QString summaryLine(const QString& label, const Decimal* md, const Decimal* dal);
    static QString balanceLine(const Decimal& balance);
    static QString columnHead();
    static QString rule() { return QString(132, u'-'); }

private:
    struct Row;
    struct Account;
    void syntheticTotal(const Sink& out, LedgerTotals& totals);
    void head(const QString& title, const QString& firm, const QDate& from, const QDate& to,
              int emptyLines, const Sink& out);
    static QString rowLine(const Row& r, const QString& account);
    // The opening, before-period and period lines, the rule and the closing balance.
    static void totalLines(const LedgerTotals& t, const Sink& out);
    static void closeBlock(const Account& a, bool anyLine, const LedgerTotals& t, const Sink& out);
    // The block of one account: its heading before the first row `next` gives (with the side it
    // books), each row, the closing lines and an empty line; its totals added to `sum`.
    static void accountBlock(const Account& a, const QString& account, LedgerTotals& t,
                             const std::function<bool(Row&, bool&)>& next, const Sink& out, LedgerTotals& sum);

    db::Database& db_;
    db::Transaction& tx_;
};
