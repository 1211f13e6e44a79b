#pragma once

#include <QString>

#include "platform/decimal/Decimal.h"

class DialogService;
namespace db {
class Database;
class Transaction;
}  // namespace db

// The line-price rule applied to whole documents of a cost centre: repricing by a
// coefficient (a currency rate, the spreading of secondary costs), spreading the secondary
// direct costs of a stock receipt over its goods, and the document's total discount. The
// routines write in the caller's transaction and leave the commit to it.
class LinePrices {
public:
    LinePrices(db::Database& firm, db::Transaction& tx, DialogService& dialogs,
               const QString& centre);

    // Every line with a base price, not spread (discount -100 %) and of one of the item
    // types (all types when empty) keeps its base price in REFERENCNI_CENA2, takes the base
    // price times the coefficient and is priced again; secondary costs spread onto it follow
    // (a marked line's stays minus its price). Returns the number of lines repriced.
    int PrepocitejCenyRadku(const QString& kind, const QString& number, const QString& itemTypes,
                            Decimal coefficient);

    // Spreads the total of the lines marked ROZPUSTIT over the stock prices of the goods
    // lines in proportion to the goods' totals: each goods line carries its share per unit
    // (REFERENCNI_CENA, added to its price when it enters the stock), a marked line minus its
    // own price (it enters the stock at 0). The billed prices, totals and VAT stay. False
    // (with the message) when the goods total is below 0.1 and nothing changed.
    bool RozpustVedlejsiNaklady(const QString& kind, const QString& number);

    // The sum of KS x ZAKL_CENA - CENA_CELKEM over the lines; lines missing a value count 0.
    Decimal SlevaDokladuCelkem(const QString& kind, const QString& number);

    // The amount rounded to 0.0001 (kept in `x`) as SQL text with a decimal point.
    static QString CastkaDoSQL(Decimal& x);

private:
    int reprice(const QString& kind, const QString& number, const QString& itemTypes,
                Decimal numerator, Decimal denominator);

    db::Database& db_;
    db::Transaction& tx_;
    DialogService& dialogs_;
    QString centre_;
};
