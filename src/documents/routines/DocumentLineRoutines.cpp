/*
 * Line routines over POHYB for the cost centre and warehouse given at construction. One lists the
 * price-list items on a document's lines; the other deletes all of a document's lines and recounts
 * the stock they touched. Both address the document by its kind code, number and centre through
 * the kWhereDocument parameters.
 */
#include "documents/routines/DocumentLineRoutines.h"

#include "core/startup/MainWindowLink.h"
#include "core/startup/ProgramState.h"
#include "documents/DocumentKinds.h"
#include "documents/lifecycle/DocumentStock.h"
#include "platform/db/Query.h"

DocumentLineRoutines::DocumentLineRoutines(db::Database& firm, db::Transaction& tx,
                                           const QString& centre, const QString& warehouse)
    : db_(firm), tx_(tx), centre_(centre), warehouse_(warehouse) {}

void DocumentLineRoutines::SeznamPolozekDokladu(const QString& kind, const QString& number,
                                                QStringList& items) {
    // A trace entry, written only when Provadet_log is set.
    if (Provadet_log) MainWindowLink::instance().addLog(QStringLiteral("TEST Zobrazspecifikaci 1"));
    db::Query q(db_, tx_);
    // Adding 0 sorts the lines by the numeric value of PORADI.
    q.setSql(QStringLiteral("select ID_CENIK from POHYB") + kWhereDocument +
             QStringLiteral(" order by PORADI + 0"));
    q.setParams({{QStringLiteral("KIND"), KindCode(kind)},
                 {QStringLiteral("CISLO"), number},
                 {QStringLiteral("STRED"), centre_}});
    q.execute();
    while (q.next()) {
        const QString item = q.value(0).toString();
        // Appends only unseen items in first-seen order. Items already in the caller's list stay,
        // so one list can gather several documents.
        if (!items.contains(item)) items << item;
    }
}

QStringList DocumentLineRoutines::SmazRadkyDokladu(const QString& kind, const QString& number) {
    // The goods items are read before the delete, while the lines still exist.
    const QStringList items = DocumentStock::goodsItems(db_, tx_, centre_, KindCode(kind), number);
    db::Query del(db_, tx_);
    del.setSql(QStringLiteral("delete from POHYB") + kWhereDocument);
    del.setParams({{QStringLiteral("KIND"), KindCode(kind)},
                   {QStringLiteral("CISLO"), number},
                   {QStringLiteral("STRED"), centre_}});
    del.execute();
    // The stock is recounted only for the items the deleted lines carried, and those items are
    // returned.
    DocumentStock::recount(db_, tx_, centre_, warehouse_, items);
    return items;
}
