#pragma once

#include <functional>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/decimal/Decimal.h"

struct TrialBalanceOptions;
namespace db {
class Database;
class Transaction;
}  // namespace db

// What the financial closing is asked for ("Finanční uzávěrka", TFVyberObratovaPredvaha in
// mode 2): the period, the cost centre of the trial balance, the three parts each account
// line includes, and the partial results wanted after the total one.
struct ClosingOptions {
    QDate from, to;
    QString centre;
    bool openings = true, before = true, period = true;
    bool operating = false, financial = false, extraordinary = false;
};

// One account of OSNOVA as the trial balance left it.
struct ClosingAccount {
    QString id, name, typ;
    Decimal poc1Md, poc1Dal, predMd, predDal, obratMd, obratDal;
};

struct ClosingResult {
    bool ok = false;
    QString error;  // the database's message when the run failed
    QStringList report;
    QString file;   // the report in the DUMP folder
    Decimal result; // revenues minus costs of the total result
};

// The financial closing and the costs-and-revenues report over the working columns of OSNOVA.
// Each run is one unit of work: the trial balance with analytic accounts fills the working
// columns, the report is built from them and the closing stores the total result on 710.0000
// ("Účet zisků a ztrát", TYP 'P', OBRAT_DAL, its KONC_ZUSTATEK recomputed). The partial
// results (operating, financial, extraordinary) are reported only and never overwrite it; an
// account whose number does not begin with two digits counts in the total result only.
class FinancialClosing {
public:
    enum class Kind { Total, Operating, Financial, Extraordinary };

    FinancialClosing(db::Database& firm, QString firmName);

    // Whether the account takes part in a result of that kind.
    static bool inKind(const QString& id, Kind kind);
    // The value of an account line (the parts included, the sign turned for TYP 'V' and 'P').
    static Decimal lineValue(const ClosingAccount& a, bool openings, bool before, bool period);

    // Appends one section of the closing report for the accounts (in ID order); the total
    // kind adds the head, the result and the balance sheet and sets 710.0000 in `accounts`.
    // The result (revenues minus costs) of the section.
    Decimal Hospodarsky_vysledek(const ClosingOptions& o, Kind kind, QList<ClosingAccount>& accounts,
                                 QStringList& lines, const QDateTime& created) const;
    // The costs-and-revenues report of the accounts' period turnover.
    void Naklady_a_vynosy_v_obdobi(const QDate& from, const QDate& to,
                                   const QList<ClosingAccount>& accounts, QStringList& lines,
                                   const QDateTime& created) const;

    // "Finanční uzávěrka": the whole run, saved as "Finanční uzávěrka.txt" in `dumpDir`.
    ClosingResult Financni_uzaverka(const ClosingOptions& o, const QString& dumpDir);
    // The costs-and-revenues report of the period, saved as "Náklady a výnosy v období.txt".
    ClosingResult Naklady_a_vynosy(const QDate& from, const QDate& to, const QString& dumpDir);

    static QString closingFileName() { return QStringLiteral("Finanční uzávěrka.txt"); }
    static QString costsFileName() { return QStringLiteral("Náklady a výnosy v období.txt"); }

private:
    // One unit of work: the trial balance of `period` with analytic accounts, `write` making the
    // report from the accounts, the report saved as `fileName` in `dumpDir`.
    ClosingResult report(const TrialBalanceOptions& period, const QString& dumpDir, const QString& fileName,
                         const std::function<void(db::Transaction&, const QList<ClosingAccount>&, QStringList&)>& write);
    QList<ClosingAccount> accounts(db::Transaction& tx) const;
    void storeResult(db::Transaction& tx, const ClosingAccount& account) const;

    db::Database& db_;
    QString firmName_;
};
