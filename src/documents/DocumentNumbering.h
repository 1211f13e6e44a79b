#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "platform/db/Error.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// A numbered table: the columns that name a series and the column of the number. Each has a
// descending index on its series key, "<series columns joined by '|'>|<number padded to ten
// digits>" (IDX_DOKLADY_RADA_CISLO, IDX_POKLADNA_RADA_CISLO in firma.met), written exactly as
// `seriesKey` writes it, so the highest number of a series is the first row of the index.
struct NumberedTable {
    const char* table;
    const char* numberColumn;
    std::vector<const char*> seriesColumns;  // as the index writes them
    int minDigits;                           // an empty series starts at 1 with this many digits
    int width;                               // the number column's length

    QString seriesKey() const;
    // The numbers of a series (:SERIES, the series values joined by '|' and a final '|'),
    // highest first, read through the table's series index.
    QString lastNumberSql() const;
    // Documents: cost centre, kind and year; at least five digits, ten at most.
    static const NumberedTable& documents();
    // Cash documents: cost centre, cash desk and series; at least four digits, seven at most.
    static const NumberedTable& cashDocuments();
    // Daily retail closings: cost centre (all its warehouses); at least six digits.
    static const NumberedTable& retailClosings();
};

// A series whose next number would not fit its column: refused, never cut. A database error
// to the callers, so what shows a failed save shows it, and never retried as a taken number.
class NumberSeriesFull : public db::Error {
public:
    NumberSeriesFull(const QString& table, const QString& number, int width);
};

// The next number of a series of a numbered table: the highest whole number of the series
// (in numeric order) plus one, as wide as that number and at least `minDigits` wide.
// Numbers that are not whole numbers ("A-12") do not count. `series` holds the values of the
// series columns as text, in their order. Throws NumberSeriesFull when it does not fit.
QString NextNumberInSeries(db::Database& firm, db::Transaction& tx, const NumberedTable& table,
                           const QStringList& series);
// The rule on the last number alone (64-bit; a text that is no number restarts at 1).
QString NextNumber(const QString& lastNumber, int minDigits);

// The next number of a document series (kind, cost centre, year): "00042" -> "00043",
// "99999" -> "100000", none -> "00001".
QString DalsiCisloDokladu(db::Database& firm, db::Transaction& tx, const QString& kind,
                          const QString& centre, int year);
// NextNumber with the documents' five digits.
QString NextDocumentNumber(const QString& lastNumber);

// A number of a series that a row of another key (a closing of another warehouse of the
// centre) holds already: skipped as a taken number.
class NumberTaken : public db::Error {
public:
    explicit NumberTaken(const QString& number);
};

// The database refused a number because a row of the series holds it already, or
// another workstation is writing one under it at this moment.
bool IsNumberTaken(const db::Error& e);

// Writes a new row of the series: `insert` posts it under the number it is given, in `tx`.
// A number that another workstation took meanwhile is skipped and the following one tried,
// so two workstations never write the same number. `first` is the number to try first (the
// series' next one when empty). Returns the number written; other errors, a full series and
// a series that stays taken after many tries are thrown.
QString InsertUnderNextNumber(db::Database& firm, db::Transaction& tx, const NumberedTable& table,
                              const QStringList& series,
                              const std::function<void(const QString& number)>& insert,
                              const QString& first = {});
// The same for a document series.
QString InsertUnderNextNumber(db::Database& firm, db::Transaction& tx, const QString& kind,
                              const QString& centre, int year,
                              const std::function<void(const QString& number)>& insert,
                              const QString& first = {});
