#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

#include "books_double/AccountTurnover.h"
#include "platform/decimal/Decimal.h"

class DialogService;
namespace db {
class Database;
class Query;
class Transaction;
}  // namespace db

// The routines over the chart of accounts and the journal that the double-entry windows, the
// cash desks and the bank call. Each runs its statements in the caller's transaction; every
// value is bound.
class LedgerRoutines {
public:
    LedgerRoutines(db::Database& firm, db::Transaction& tx);
    ~LedgerRoutines();

    // The account normalised (LedgerRules::normaliseAccount); a non-empty result outside the
    // mask gives "Chybný formát čísla účtu !!! 000.0000" and is returned all the same.
    static QString Kontrola_formatu_uctu(const QString& account, DialogService& dialogs);

    // "NAZEV  (TYP)" of the (normalised) account, "Nenalezeno..." when there is none.
    QString Najdi_ucet(const QString& account);
    // The same in a read-only transaction of its own for a window's label: empty for an empty
    // account or when the database fails.
    static QString accountName(db::Database& firm, const QString& account);

    // The amount of the record a journal document comes from: a cash document ("P-<desk>-
    // <series><number>", CASTKA), a bank line ("B-<id>", CASTKA), an internal document
    // ("INT-"/"IND-", SUMA_MD and SUMA_DAL) or a document of DOKLADY (CELKEMKC). False, the
    // amounts untouched, when the centre's record is not there.
    bool Get_Castka_zdrojoveho_dokladu(const QString& centre, const QString& number,
                                       Decimal& amount, Decimal& second);

    // The journal numbers already used (those starting with `prefix` when given), sorted,
    // each once; with `withOpening` also the symbols that opening internal documents (rows of
    // an "IN..." document against 701.*) booked.
    QStringList Get_Zauctovane_doklady(const QString& prefix, bool withOpening);
    QStringList Get_Zauctovane_doklady_JDENIK(const QString& prefix);
    // The SQL condition that an opening internal document ("IN…" against 701.*) books the
    // journal document `number` (an SQL expression) as its symbol: such a document counts as
    // posted (as in Get_Zauctovane_doklady).
    static QString bookedByOpeningSql(const QString& number);
    // The journal number of the cash document (POKLADNA row) under `alias` as an SQL
    // expression: "P-<desk>-<series><number>".
    static QString cashJournalNumberSql(const QString& alias);
    // The SQL condition that the cash document under `alias` is posted: its journal number is
    // in JDENIK, in DENIK under its centre or on a row without a centre (which counts in every
    // centre, as payments do; anywhere for a document without a centre), or an opening internal
    // document books it as its symbol. The one rule of which cash documents are posted
    // (`JournalSource::cashPostedSql`, also `CashPosting::postedCondition` and the payment
    // state's), also kept by taking a proposal back.
    static QString cashPostedSql(const QString& alias);

    // What is still open on a document's symbol in the centre: per 311.* account debit minus
    // credit as "<account>;;<amount>", per 321.* account credit minus debit as
    // ";<account>;<amount>", accounts in sorted order, amounts with a decimal comma. Its
    // statement is prepared once per object, so a caller asking for many symbols keeps one.
    void Get_Saldo_predpisu(const QString& centre, const QString& symbol, QStringList& lines);
    // The lines of Get_Saldo_predpisu from a symbol's debit minus credit by account.
    static QStringList balanceLines(const QMap<QString, Decimal>& debitMinusCredit);

    // The turnover of an account or prefix up to `to` (before / in the period split at
    // `from`), of one job and one cost centre when given. With `reset` the before and period
    // parts start at zero, else they add to `t`. A prefix of 701 has no turnover: all zero.
    void Obrat_uctu(const QString& prefix, const QDate& from, const QDate& to, const QString& job,
                    const QString& centre, bool reset, AccountTurnover& t);

private:
    db::Database& db_;
    db::Transaction& tx_;
    std::unique_ptr<db::Query> saldo_;
};
