#pragma once

#include <QString>

#include <functional>

namespace db {
class Database;
class Error;
class Transaction;
}  // namespace db

// The next number of a document series (kind, cost centre, year): the highest number of the
// series in numeric order plus one, as wide as that number and at least five digits ("00042"
// -> "00043", "99999" -> "100000", none -> "00001"). Numbers that are not whole numbers
// ("A-12") do not count. An index on the series in numeric order answers with one row, so
// the series is never read through.
QString DalsiCisloDokladu(db::Database& firm, db::Transaction& tx, const QString& kind,
                          const QString& centre, int year);
// The rule on the last number alone (64-bit; a text that is no number restarts at 1).
QString NextDocumentNumber(const QString& lastNumber);

// The database refused a number because a document of the series holds it already, or
// another workstation is writing one under it at this moment.
bool IsNumberTaken(const db::Error& e);

// Writes a new document of the series: `insert` posts it under the number it is given, in
// `tx`. A number that another workstation took meanwhile is skipped and the following one
// tried, so two workstations never write the same number. `first` is the number to try
// first (the series' next one when empty). Returns the number written; other errors and
// a series that stays taken after many tries are thrown.
QString InsertUnderNextNumber(db::Database& firm, db::Transaction& tx, const QString& kind,
                              const QString& centre, int year,
                              const std::function<void(const QString& number)>& insert,
                              const QString& first = {});
