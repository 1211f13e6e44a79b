#pragma once

#include <QString>

namespace db {
class Database;
class Transaction;
}  // namespace db

// The next number of a document series (kind, cost centre, year): the last number in text
// order plus one, as wide as the last number and at least five digits ("00042" -> "00043",
// none -> "00001"; a last number that is no integer restarts at 1).
QString DalsiCisloDokladu(db::Database& firm, db::Transaction& tx, const QString& kind,
                          const QString& centre, int year);
// The rule on the last number alone.
QString NextDocumentNumber(const QString& lastNumber);
