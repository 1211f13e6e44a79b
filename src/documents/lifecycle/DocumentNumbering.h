#pragma once

#include <QString>

namespace db {
class Database;
class Transaction;
}  // namespace db

// The next number of a document series (kind, cost centre, year) and the opening of a line
// position inside a document. Values are bound.
class DocumentNumbering {
public:
    // The last number of the series + 1, as wide as the last number but at least five
    // digits; "00001" for an empty series.
    static QString DalsiCisloDokladu(db::Database& firm, db::Transaction& tx, const QString& kind,
                                     const QString& stred, int year);
    // The next number of the year's series that no document of the kind and cost centre in
    // this database holds (the numbers of another year's series may already be taken).
    static QString VolneCisloDokladu(db::Database& firm, db::Transaction& tx, const QString& kind,
                                     const QString& stred, int year);
    // The number after `number`, keeping its width (at least five digits).
    static QString nextOf(const QString& number);
    static bool exists(db::Database& firm, db::Transaction& tx, const QString& kind,
                       const QString& stred, const QString& number);
    // Moves the lines at and after `poradi` one position down, last first (keys stay unique).
    static void PosunPoradiRadku(db::Database& firm, db::Transaction& tx, const QString& kind,
                                 const QString& number, const QString& stred, int poradi);
};
