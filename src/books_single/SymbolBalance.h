#pragma once

#include <QDate>
#include <QString>

#include <optional>

#include "platform/decimal/Decimal.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// What earlier payments of a document symbol covered, by VAT part: the archive of earlier
// years (ARCHIV_UHRAD) and the income rows less the expense rows of the journal (JDENIK).
struct SymbolBalance {
    Decimal zakl0, zakl5, zakl22, dph5, dph22;
    QDate lastDate;  // of the latest row counted; null when none was
    bool anyRow = false;

    Decimal total() const { return zakl0 + zakl5 + zakl22 + dph5 + dph22; }
    SymbolBalance negated() const;
};

// The inputs of Saldo_symbolu. With a date only journal rows before it count, and rows of
// that day only when their AIC is lower than `aic` (all of that day without an AIC). The
// row `self` (the one being settled) never counts. With a cost centre only rows of that
// centre and rows without a centre count.
struct SymbolBalanceQuery {
    QString symbol;
    QDate date;
    std::optional<qint64> aic;
    std::optional<qint64> self;
    bool signTurn = false;
    bool archiveOnly = false;
    QString stred;
};

// Sums in two statements (archive, journal) over the SYMBOL indexes; values bound.
SymbolBalance Saldo_symbolu(db::Database& firm, db::Transaction& tx, const SymbolBalanceQuery& q);
