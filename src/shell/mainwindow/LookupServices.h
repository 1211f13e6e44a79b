#pragma once

#include <QString>

class DialogService;

namespace db {
class Database;
class Dataset;
class Transaction;
}  // namespace db

// Look-ups the main window offers to every module: positioning the price-list query on an
// item or a warehouse, one column of a partner, a partner's message, the document a pick
// returned. Keys, cost centres and prefixes are bound as parameters; column names are
// checked against the table.
class LookupServices {
public:
    // Reopens the price-list query on the item of the cost centre (blanks removed) and
    // warehouse, unless it already stands on it. False when there is no such item; with
    // `report` the user is told.
    static bool SetSQLCenik2(db::Dataset& qCenik, const QString& item, const QString& costCentre,
                             bool report, const QString& warehouse, DialogService& dialogs);
    // What SetSQLCenik2 tells the user about an item it did not find.
    static QString notFoundText(const QString& item);
    // The same for the item named by another dataset's current row (always reported).
    static bool SetSQLCenik(db::Dataset& qCenik, const db::Dataset& source, DialogService& dialogs);
    // Reopens the price-list query on every item of the cost centre and warehouse; true when
    // there is one.
    static bool SetSQLSklad2(db::Dataset& qCenik, const QString& costCentre,
                             const QString& warehouse);
    static bool SetSQLSklad(db::Dataset& qCenik, const db::Dataset& source);
    // One column of a partner of the cost centre: empty for an empty ID, the default when the
    // partner or the column is not there.
    static QString GetAdresarPolozka(db::Database& firm, db::Transaction& tx,
                                     const QString& costCentre, const QString& partner,
                                     const QString& column, const QString& defaultValue);
    // Shows the partner's message when there is one.
    static void ZobrazZpravuAdresare(db::Database& firm, db::Transaction& tx,
                                     const QString& costCentre, const QString& partner,
                                     DialogService& dialogs);
    // Positions the document query on the picked document of the kind and cost centre and
    // gives its description "[FIRMA_ID]  Nazev celkem = CELKEMKC" (the total as FormatMoney
    // writes it); empty when not found.
    // The query keeps its own select for its next opening.
    static QString PositionDocument(db::Dataset& qDoklady, const QString& kind,
                                    const QString& costCentre, const QString& number);
    // The obsolete look-up: only says so.
    static QString getdokladyid(DialogService& dialogs);
};
