#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/db/Value.h"

namespace db {
class Database;
}

// The checks of the journal list: a document's sides and its source amount, and the accounts
// of the journal against the chart. A journal document is (DSTRED, CISLO_DOKLADU). Both only
// report.
class JournalListChecks {
public:
    explicit JournalListChecks(db::Database& firm) : db_(firm) {}

    // "Kontrola předvahy dokladu /MD=DAL/ a návaznost celk.částky" over the documents given
    // (each once, in the order first given): the whole report with its head and end.
    // One grouped statement over the journal with the source amounts, and one read of the
    // cash book.
    QStringList documentCheck(const QList<QPair<QString, QString>>& documents);
    // That statement: DSTRED, CISLO_DOKLADU, MD, DAL, source amount (null: not found; cash
    // documents are matched apart), the internal document's SUMA_DAL.
    static QString documentSql();
    // The read of the cash book: STRED, the journal number of each cash document, CASTKA.
    static QString cashSql();
    // "Kontrola existence účtů v účtové osnově" over the rows of the journal list as it runs
    // (its filter applied), each row AIC, UCET_MD, UCET_DAL: the report.
    QStringList accountCheck(const QList<QVector<db::Value>>& rows, const QDate& today);

private:
    db::Database& db_;
};
