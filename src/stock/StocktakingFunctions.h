#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

#include "platform/decimal/Decimal.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// The price list's stocktaking functions: the counted quantity of each item is typed into
// CENIK.INVENTURA_KS; the differences to the book stock become one delivery note of
// consumption, the counted quantities can be cleared, the items in stock go into a counting
// worksheet, and the price list is compared with the stocktaking table SKLAD2.
class StocktakingFunctions {
public:
    StocktakingFunctions(db::Database& firm, const QString& stred, const QString& sklad)
        : firm_(firm), stred_(stred), sklad_(sklad) {}

    struct Rates {
        Decimal reduced, basic, secondReduced;
    };
    // One line of the consumption note: the book stock less the counted quantity (a surplus
    // negative) at the stock price, VAT by the item's rate code.
    struct ConsumptionLine {
        QString id, type, unit, text;
        Decimal price;     // ZAKL_CENA = JEDN_CENA: the stock price
        Decimal quantity;  // SKLADEM - INVENTURA_KS
        Decimal rate;      // percent
    };
    // The items of the centre and warehouse counted (INVENTURA_KS set) whose count differs
    // from the stock by more than 0.001, by ID.
    QVector<ConsumptionLine> consumptionLines(db::Transaction& tx, const Rates& rates) const;

    // Writes the consumption delivery note of the lines in the caller's transaction (dated
    // today, totals summed; the caller recounts the stock and commits) and gives its number. The documents
    // module sets it; the price list cannot make documents itself.
    using ConsumptionNote = std::function<QString(
        db::Database& firm, db::Transaction& tx, const QString& stred, const QString& sklad,
        const QVector<ConsumptionLine>& lines)>;
    static ConsumptionNote& consumptionNote();

    // "Vytvořit DL spotřeba po provedené inventuře": the note and the stock of its items in
    // one unit of work (so a second run finds no difference); the note's number, empty when
    // nothing differs. Throws std::logic_error when no module makes the note,
    // std::runtime_error when the cards stay held by another workstation.
    QString VytvorDLspotreby(const Rates& rates);

    // "Vynulovat pole INVENTURA_KS": every item of the centre and warehouse; the items changed.
    int clearCounted(const QDate& today);

    // "Export nenulových stavů do XLS pro potřeby inventury": a sheet "V-ORKA <firm><year>" of
    // the items whose |stock| > 0.0001, with an empty column for the counted quantity. The
    // file written, empty when it could not be (error() then says why).
    QString countingWorkbook(const QString& firmId, const QString& year, const QString& fileName);

    // "Křížová kontrola s Inventura": the items `ids` (the rows of the list's current select,
    // in its order), each shown on the status line, against their SKLAD2 rows of the same
    // centre and warehouse (read in one join); the report's lines (empty when all agree
    // within 0.1).
    QStringList crossCheck(const QStringList& ids);
    static QString crossCheckFileName() { return QStringLiteral("chyby_inv_cenik.txt"); }

    const QString& error() const { return error_; }

private:
    db::Database& firm_;
    QString stred_, sklad_;
    QString error_;
};
