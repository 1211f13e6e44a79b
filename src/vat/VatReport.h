#pragma once

#include <QDate>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include "platform/decimal/Decimal.h"

class DialogService;
namespace db {
class Database;
class Transaction;
}

// The VAT report of one period in VYKAZ_DPH: per cost centre the fifteen rows of the document
// series, cash income and expenses, and once the two rows of the single-entry journal ("-").
class VatReport {
public:
    struct Sums {
        Decimal z0, z5, z22, dph5, dph22;
        Sums& operator+=(const Sums& o);
        Sums negated() const;
    };

    VatReport(db::Database& firm, DialogService& dialogs);

    // Replaces the period's rows by this run's (every centre's, or with `onlyCentre` just that
    // centre's, and the journal's) in one unit of work, so the period's summary is always one
    // run's; false after a message, nothing changed. Received
    // documents counted as domestic whose partner has another country's DIČ are named after
    // the save.
    bool SumVatBySeries(const QString& periodText, const QDate& from, const QDate& to,
                        const QString& onlyCentre = {});

    // The figures of the VAT return for the period's rows, as the report variables 49-67
    // (whole crowns; 61 or 62 left empty as the balance goes).
    QMap<int, QString> summary(const QString& periodText);

    static QString foreignPurchasesText(const QStringList& documents);
    // The documents of the period no row counts (a VAT type neither empty nor "92e") with
    // their amounts, shown after the save so the user can report them.
    static QString leftOutText(const QStringList& documents);
    // The titles of the report list's columns by field: the captions the program gives the
    // bases, taxes and sums elsewhere.
    static QHash<QString, QString> columnTitles();

private:
    QStringList foreignPurchases(db::Transaction& tx, const QDate& from, const QDate& to,
                                 const QString& onlyCentre);
    QStringList leftOut(db::Transaction& tx, const QDate& from, const QDate& to,
                        const QString& onlyCentre);

    db::Database& firm_;
    DialogService& dialogs_;
};
