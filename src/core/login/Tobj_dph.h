#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <stdexcept>

#include "platform/decimal/Decimal.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// VAT rates by date from SAZBY_DPH of the firm database: rate 1 (first reduced), rate 2
// (basic) and rate 3 (second reduced, 0 when there is none), in whole percent. The row of
// the last look-up is kept, so look-ups for dates of one validity period read the table once.
class Tobj_dph {
public:
    // No rate is defined for the date and kind: the caller must not compute with a rate.
    class MissingRate : public std::runtime_error {
    public:
        MissingRate(const QString& kind, const QDate& date);
        static QString text();  // "Sazba DPH nelze určit - obraťte se na dodavatele programu."
    };

    struct Rates {
        QDate from;
        QDate to;  // null: still valid
        QString kind;
        Decimal sazba1;
        Decimal sazba2;
        Decimal sazba3;
        Decimal rate(int k) const { return k == 1 ? sazba1 : (k == 3 ? sazba3 : sazba2); }
        bool covers(const QString& k, const QDate& d) const;
    };

    static inline const QString Domestic = QStringLiteral("TUZ");

    // Binds to the firm database; the kept row is dropped (another firm, another table).
    void SetDatabase(db::Database& firm, db::Transaction& tx);
    void forget() { cached_.reset(); }
    bool isBound() const { return db_ != nullptr; }

    // Rate k of the kind valid on the date (k = 1 rate 1, 3 rate 3, otherwise rate 2).
    // Throws MissingRate when no row covers the date, db::Error when the table cannot be read.
    Decimal GetVatRate(int k, const QString& kind, const QDate& date);
    const Rates& ratesOn(const QString& kind, const QDate& date);

private:
    db::Database* db_ = nullptr;
    db::Transaction* tx_ = nullptr;
    std::optional<Rates> cached_;
};
