#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/decimal/Decimal.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// The debit and credit totals of one journal document (DSTRED, CISLO_DOKLADU): rows whose
// debit, resp. credit, account is not "000.0000".
struct JournalDocumentTotals {
    QString dstred, cislo;
    Decimal debit, credit;
};

// "Kontrola předvahy": every journal document whose totals differ by 0.01 or more, reported
// into the DUMP folder. A document is one cost centre's: two centres' documents of the same
// number are checked apart.
class JournalCheck {
public:
    // Every journal document, ordered by number and centre (one grouped pass over DENIK),
    // each named on the status line as "Kontrola předvahy - doklad <number>".
    static QList<JournalDocumentTotals> documents(
        db::Database& firm, db::Transaction& tx,
        const std::function<void(const QString&)>& status = {});

    struct Result {
        int errors = 0;
        QStringList report;
        QString file;
    };
    static QString reportFileName() { return QStringLiteral("Kontrola předvahy.txt"); }
    static Result Kontrola_predvahy(db::Database& firm, const QString& firmName,
                                    const QString& dumpDir,
                                    const std::function<void(const QString&)>& status = {});
    static QStringList report(const QList<JournalDocumentTotals>& docs, const QString& firmName,
                              const QDateTime& created, int& errors);
};
