/*
 * Checks and repairs the POHYB lines of one cost centre against the CENIK items of its warehouse
 * and the DOKLADY headers. Each check fills a Report: lines for the window, a log, messages for
 * dialogs and an error count. The type repair and the rename by text write inside one UnitOfWork
 * committed at the end. The ID and header checks only read, in a report transaction. While rows
 * are read, the status bar shows the current item or document through SteppedStatus.
 */
#include "stock/StockMovementChecks.h"

#include <QSet>

#include "core/startup/MainWindowLink.h"
#include "core/startup/SteppedStatus.h"
#include "platform/db/Query.h"
#include "shell/mainwindow/LookupServices.h"
#include "platform/db/Transaction.h"
#include "stock/StockUpdate.h"

namespace {

// The closing line of the checks' logs; some checks append the error count to it.
const QString kEnd = QStringLiteral("----- konec kontroly ----- ");

// The type the lines of an item take: the first letter of the item's type in the centre and
// warehouse, "O" for a missing item or an empty type.
QString lineType(const QString& line) {
    // A type "ZBOZI" gives 'Z'; a blank type or no CENIK row gives 'O'. The first 1 takes one row
    // if several match. Every query using this must bind :K.
    return QStringLiteral(
               "coalesce((select first 1 coalesce(nullif(substring(trim(c.TYP_POLOZKY) from 1 "
               "for 1), ''), 'O') from CENIK c where c.ID = %1.ID_CENIK and c.STRED = %1.STRED "
               "and c.ID_SKLAD = :K), 'O')")
        .arg(line);
}

// Status text goes to the main window through the MainWindowLink instance.
SteppedStatus::Sink showStatus() {
    return [](const QString& text) { MainWindowLink::instance().showStatus(text); };
}

}  // namespace

StockMovementChecks::StockMovementChecks(db::Database& firm, const QString& stred,
                                         const QString& sklad)
    : db_(firm), stred_(stred), sklad_(sklad) {}

// Returns how many lines got a new type. A null log skips the listing, and an empty id covers all
// items of the centre.
int StockMovementChecks::OpravaTypuPolozky(db::Database& firm, db::Transaction& tx,
                                           const QString& stred, const QString& sklad,
                                           const QString& id, QStringList* log) {
    const QString which =
        id.isEmpty() ? QStringLiteral(" and p.ID_CENIK is not null") : QStringLiteral(" and p.ID_CENIK = :ID");
    if (log) {
        // Under its own heading: the check of the IDs is another one (checkItemIds).
        *log << QString() << QString()
             << QStringLiteral("Kontrola a oprava TYPU položky dle ceníku...");
        // Every item of the lines in the log with the letter its lines take, and a missing
        // item named after it.
        db::Query q(firm, tx);
        // One row per item: the letter its lines take and how many CENIK rows it has, where 0
        // means the item is missing.
        q.setSql(QStringLiteral("select distinct p.ID_CENIK, ") + lineType(QStringLiteral("p")) +
                 QStringLiteral(", (select count(*) from CENIK c where c.ID = p.ID_CENIK and "
                                "c.STRED = p.STRED and c.ID_SKLAD = :K) from POHYB p where "
                                "p.STRED = :S") +
                 which + QStringLiteral(" order by 1"));
        q.setParams({{QStringLiteral("S"), stred}, {QStringLiteral("K"), sklad}});
        // :ID is bound only when the filter names it.
        if (!id.isEmpty()) q.setParam(QStringLiteral("ID"), id);
        q.execute();
        while (q.next()) {
            const QString item = q.value(0).toString();
            *log << QStringLiteral("Update_typ_polozky: ") + item + u'-' + q.value(1).trimmed()
                 << QString(46, u' ') + QStringLiteral("OK");
            if (q.value(2).toInt() == 0) *log << QStringLiteral("ID nebylo nalezeno. ") + item;
        }
    }
    // Lines without an item are other items ("O") first.
    db::Query none(firm, tx);
    // is distinct from also rewrites lines whose type is null.
    none.setSql(QStringLiteral("update POHYB set TYP_POLOZKY = 'O' where ID_CENIK is null and "
                               "STRED = :S and TYP_POLOZKY is distinct from 'O'"));
    none.setParam(QStringLiteral("S"), stred);
    none.execute();
    db::Query q(firm, tx);
    // The same expression in the where clause writes, and so counts, only lines whose letter would
    // change.
    q.setSql(QStringLiteral("update POHYB p set p.TYP_POLOZKY = ") + lineType(QStringLiteral("p")) +
             QStringLiteral(" where p.STRED = :S") + which +
             QStringLiteral(" and p.TYP_POLOZKY is distinct from ") + lineType(QStringLiteral("p")));
    q.setParams({{QStringLiteral("S"), stred}, {QStringLiteral("K"), sklad}});
    if (!id.isEmpty()) q.setParam(QStringLiteral("ID"), id);
    q.execute();
    if (log) *log << kEnd;
    // For example, 3 lines without an item plus 5 retyped lines give 8.
    return int(none.rowsAffected() + q.rowsAffected());
}

StockMovementChecks::Report StockMovementChecks::OpravaTypuPolozky(const QString& id) {
    Report r;
    db::UnitOfWork unit(db_);
    {
        // The status line follows the lines the repair goes through: item and text. Each line
        // of an item missing from the price list is named by the look-up's not-found message.
        db::Query q(db_, unit.tx());
        // The reading query sits in its own braces, so it ends before the repair runs in the same
        // transaction.
        q.setSql(QStringLiteral("select p.ID_CENIK, p.TEXT, (select count(*) from CENIK c where "
                                "c.ID = p.ID_CENIK and c.STRED = p.STRED and c.ID_SKLAD = :K) "
                                "from POHYB p where p.STRED = :S and ") +
                 (id.isEmpty() ? QStringLiteral("p.ID_CENIK is not null") : QStringLiteral("p.ID_CENIK = :ID")) +
                 QStringLiteral(" order by p.ID_CENIK"));
        q.setParams({{QStringLiteral("S"), stred_}, {QStringLiteral("K"), sklad_}});
        if (!id.isEmpty()) q.setParam(QStringLiteral("ID"), id);
        q.execute();
        SteppedStatus status(showStatus());
        while (q.next()) {
            if (status.due()) status.show(q.value(0).trimmed() + u' ' + q.value(1).trimmed());
            // One message per line, so an item missing on several lines is named several times.
            if (q.value(2).toInt() == 0) r.messages << LookupServices::notFoundText(q.value(0).toString());
        }
    }
    r.errors = OpravaTypuPolozky(db_, unit.tx(), stred_, sklad_, id, &r.log);
    unit.commit();
    r.lines = r.log;
    return r;
}

// Only feeds the status line, item by item; nothing is collected.
void StockMovementChecks::showCheckedItems(db::Transaction& tx) {
    db::Query q(db_, tx);
    q.setSql(QStringLiteral("select distinct ID_CENIK from POHYB where STRED = :S and ID_CENIK "
                            "is not null order by ID_CENIK"));
    q.setParam(QStringLiteral("S"), stred_);
    q.execute();
    SteppedStatus status(showStatus());
    while (q.next())
        if (status.due()) status.show(q.value(0).toString());
}

// Lists each ID of the lines that has no CENIK row in the warehouse, followed by the documents
// holding it.
StockMovementChecks::Report StockMovementChecks::checkItemIds() {
    Report r;
    const QString title = QStringLiteral("Kontrola ID_CENIK v Pohyby, které neexistuje v Ceníku...");
    r.lines << title << QString();
    r.log << QString() << QString() << title;
    db::Transaction tx(db_, db::TxKind::Report);
    showCheckedItems(tx);
    db::Query q(db_, tx);
    // One pass: every line of a missing item, grouped by the item in the report.
    q.setSql(QStringLiteral(
        "select p.ID_CENIK, p.DOKLAD_TYP, p.CISLO_DOKLADU from POHYB p where p.STRED = :S and "
        "p.ID_CENIK is not null and not exists (select 1 from CENIK c where c.ID = p.ID_CENIK "
        "and c.STRED = p.STRED and c.ID_SKLAD = :K) order by p.ID_CENIK, p.DOKLAD_TYP, "
        "p.CISLO_DOKLADU"));
    q.setParams({{QStringLiteral("S"), stred_}, {QStringLiteral("K"), sklad_}});
    q.execute();
    QStringList missing;
    QList<QStringList> documents;
    while (q.next()) {
        const QString id = q.value(0).toString();
        // Grouping relies on the order by ID_CENIK: a new group starts when the ID changes.
        if (missing.isEmpty() || missing.last() != id) {
            missing << id;
            documents << QStringList();
        }
        // Lines are not made distinct, so a document with two lines of the item is listed twice.
        documents.last() << q.value(1).trimmed() + u'-' + q.value(2).trimmed();
    }
    for (const QString& id : missing) {
        r.messages << LookupServices::notFoundText(id);
        r.lines << QStringLiteral("Toto ID neexistuje v Ceníku: ") + id;
    }
    if (missing.isEmpty()) {
        r.lines << QStringLiteral("Počet chyb = 0") << QString();
    } else {
        for (int i = 0; i < missing.size(); ++i) {
            r.lines << QString() << QStringLiteral("Doklady obsahující ID_CENIK = ") + missing[i];
            r.lines << documents[i];
        }
    }
    // Counts missing items, not lines.
    r.errors = int(missing.size());
    r.lines << QString() << kEnd + QStringLiteral("počet chyb : ") + QString::number(r.errors);
    r.log << kEnd + QString::number(r.errors);
    return r;
}

// Pads the kind to 4 and the number to 17, so "DL", "12" gives "DL  -12" followed by 15 spaces.
// Longer values are not cut.
QString StockMovementChecks::headerFaultLine(const QString& kind, const QString& number) {
    return kind.leftJustified(4) + u'-' + number.leftJustified(17);
}

StockMovementChecks::Report StockMovementChecks::checkHeaders() {
    Report r;
    r.lines << QStringLiteral("Kontrola záznamů specifikací, které nemají hlavičku dokladu..");
    db::Transaction tx(db_, db::TxKind::Report);
    db::Query q(db_, tx);
    // Every document of the lines, with whether its header exists: the status line follows
    // them all, the report names those without one.
    q.setSql(QStringLiteral(
        "select p.DOKLAD_TYP, p.CISLO_DOKLADU, (select count(*) from DOKLADY d where d.STRED "
        "= :S and d.DOKLAD_TYP = p.DOKLAD_TYP and d.CISLO_DOKLADU = p.CISLO_DOKLADU) from "
        "(select distinct DOKLAD_TYP, CISLO_DOKLADU from POHYB where STRED = :S) p order by 1, 2"));
    q.setParam(QStringLiteral("S"), stred_);
    q.execute();
    SteppedStatus status(showStatus());
    while (q.next()) {
        const QString kind = q.value(0).trimmed(), number = q.value(1).trimmed();
        if (status.due()) status.show(kind + u'-' + number);
        if (q.value(2).toInt() > 0) continue;
        r.lines << headerFaultLine(kind, number);
        ++r.errors;
    }
    r.lines << QStringLiteral("----- konec kontroly -----  počet nalezených chyb ") +
                   QString::number(r.errors);
    r.messages << QStringLiteral("Počet nalezených chyb : ") + QString::number(r.errors);
    return r;
}

// Lines are grouped by text. The ID of a group's newest line is the new one, and a single other ID
// in the group is renamed to it. With text "Šroub" and IDs B (newest), A, B, A, the group renames
// A to B. A third ID C makes the group ambiguous: it is reported and left unchanged.
StockMovementChecks::Report StockMovementChecks::renameByText() {
    Report r;
    r.log << QStringLiteral("Inteligentní oprava ID_CENIK(old) na ID_CENIK(new) dle textu položek...");
    db::UnitOfWork unit(db_);
    struct Rename {
        QString oldId, newId;
    };
    QList<Rename> renames;
    {
        db::Query q(db_, unit.tx());
        q.setSql(QStringLiteral("select TEXT, ID_CENIK from POHYB where STRED = :S and "
                                "ID_CENIK is not null order by TEXT, DATUM desc"));
        q.setParam(QStringLiteral("S"), stred_);
        q.execute();
        bool any = false, ambiguous = false;
        QString text, newId, oldId;
        // A group's rename is logged where the group ends, among the groups' other lines.
        auto endGroup = [&] {
            // Groups with one ID, and ambiguous ones, give no rename.
            if (!any || ambiguous || oldId.isEmpty()) return;
            renames << Rename{oldId, newId};
            r.log << QStringLiteral("OK změna;") + oldId + u';' + newId;
        };
        while (q.next()) {
            const QString t = q.value(0).toString();
            const QString id = q.value(1).toString();
            if (!any || t != text) {
                endGroup();
                any = true;
                ambiguous = false;
                text = t;
                newId = id;
                oldId.clear();
                continue;
            }
            // Repeats of the two known IDs change nothing; once ambiguous, a group only waits for
            // its end.
            if (ambiguous || id == newId || id == oldId) continue;
            if (oldId.isEmpty()) {
                oldId = id;
                continue;
            }
            ambiguous = true;
            r.messages << QStringLiteral("Nejednoznačnost přejmenování u NEW_ID = ") + newId +
                              u'\r' + QStringLiteral("OLD_ID = ") + oldId + u'\r' +
                              QStringLiteral("OLD_ID2 = ") + id;
            r.log << QStringLiteral("NEJEDNOZNAČNOST;NEW=") + newId + QStringLiteral(";OLD1=") +
                         oldId + QStringLiteral(";OLD2=") + id;
        }
        endGroup();
    }
    db::Query rename(db_, unit.tx());
    rename.setSql(QStringLiteral(
        "update POHYB set ID_CENIK = :NEW where ID_CENIK = :OLD and STRED = :S"));
    // Renames run only after all groups are read, in the order the groups ended.
    for (const Rename& n : renames) {
        rename.setParams({{QStringLiteral("NEW"), n.newId},
                          {QStringLiteral("OLD"), n.oldId},
                          {QStringLiteral("S"), stred_}});
        rename.execute();
    }
    // The lines moved between the items: both cards follow, old before new.
    QSet<QString> recounted;
    // An ID in several renames is recounted once, and for each rename the old card before the new
    // one.
    for (const Rename& n : renames)
        for (const QString& id : {n.oldId, n.newId})
            if (!recounted.contains(id)) {
                recounted.insert(id);
                UpdateStockItem(db_, unit.tx(), stred_, sklad_, id);
            }
    unit.commit();
    // The count is the number of renames made.
    r.errors = int(renames.size());
    r.log << kEnd;
    r.lines = r.log;
    return r;
}
