#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include "platform/db/Value.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// What "Výběr z DENIKu pro tisk" asks for.
struct JournalPrintOptions {
    QDate from, to;
    QString account;         // as typed, normalised
    bool synthetic = false;  // every account of the account's synthetic part
    QString stred, zakazka, symbol, cislo;  // optional criteria, exact
    bool saldo = false;                     // "saldokonto", else "standardní sestava"
    bool detailedSaldo = false;             // "zobrazit detailní pohyby"
    bool onlyOpenSymbols = false;           // "pouze nevyrovnané symboly"
    enum Grouping { None, Symbol, Number, CounterAccount, Job, Month };
    Grouping grouping = None;
    enum Sorting { ByDate, BySymbol, ByJob, ByNumber };
    Sorting sorting = ByDate;
};

// The journal print of one account: the selection of DENIK rows, the report code and
// variables, and the user's work rows in DENIK_TISK that the four prints (DENIK2T, DENIK2TG,
// DENIKS, DENIKSD) read. Every value is bound; accounts match with STARTING WITH.
class JournalPrint {
public:
    JournalPrint(db::Database& firm, QString user);

    // The selection needs both dates and an account.
    static bool isComplete(const JournalPrintOptions& o);
    // The selected DENIK rows in the chosen sort, with its parameters.
    static QString selectionSql(const JournalPrintOptions& o, QHash<QString, db::Value>& params);
    // The printed account: the account, or its synthetic part and "." when synthetic.
    static QString printedAccount(const JournalPrintOptions& o);
    // Saldokonto prints group by symbol in date order.
    static JournalPrintOptions effective(const JournalPrintOptions& o);
    static QString reportCode(const JournalPrintOptions& o);
    // Report variables 30 to 38, by their number.
    static QHash<int, QString> variables(const JournalPrintOptions& o);

    // The user's work rows replaced by the selection in print order (the order of their AIC),
    // then, for "pouze nevyrovnané symboly", the balanced symbols removed: one unit of work.
    // Returns the number of rows left.
    int fill(const JournalPrintOptions& o);
    // The user's work rows in print order, bound by :ID_UZIVATEL.
    static QString workRowsSql();
    // Removes the rows of the user's symbols whose debit and credit balance (within 0.0001):
    // one grouped pass, then a delete by (ID_UZIVATEL, SYMBOL) per balanced symbol. Rows
    // without a symbol stay.
    void removeBalancedSymbols(db::Transaction& tx);
    const QString& user() const { return user_; }

private:
    void insertRows(db::Transaction& tx, const JournalPrintOptions& o);
    int count(db::Transaction& tx);

    db::Database& db_;
    QString user_;
};
