#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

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
    QStringList documentCheck(const QList<QPair<QString, QString>>& documents);
    // "Kontrola existence účtů v účtové osnově": one anti-join over the journal; the report.
    QStringList accountCheck(const QDate& today);

private:
    db::Database& db_;
};
