/*
 * Checks and rewrites cost-centre codes in the firm database. tablesWithCostCentre reads the
 * database catalogue for the tables with a STRED column, and deleteRefusal probes each of them for
 * a code. normalise plans the code changes, refuses conflicting renames, then applies each change
 * to the STRED row, those tables and the transfer documents inside one SharedWork.
 */
#include "shell/masterdata/CostCentreRules.h"

#include <QSet>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/masterdata/SharedWork.h"

QStringList CostCentreRules::tablesWithCostCentre() {
    tx_.ensureStarted();
    db::Query q(firm_, tx_);
    // Selects tables only, not views (no view BLR), skipping system relations, relation types
    // other than 0, 4 and 5, and STRED itself. Names come back trimmed and sorted.
    q.setSql(QStringLiteral(
        "select trim(f.RDB$RELATION_NAME) from RDB$RELATION_FIELDS f "
        "join RDB$RELATIONS r on r.RDB$RELATION_NAME = f.RDB$RELATION_NAME "
        "where f.RDB$FIELD_NAME = 'STRED' and r.RDB$VIEW_BLR is null "
        "and coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 and r.RDB$RELATION_TYPE in (0, 4, 5) "
        "and f.RDB$RELATION_NAME <> 'STRED' order by 1"));
    q.execute();
    QStringList tables;
    while (q.next()) tables << q.value(0).trimmed();
    return tables;
}

QString CostCentreRules::deleteRefusal(const QString& id, const QString& current) {
    const QString code = id.trimmed();
    // The current centre is compared trimmed and refused before any table is probed.
    if (code == current.trimmed())
        return QStringLiteral("Aktuální středisko %1 nelze smazat.").arg(code);
    QStringList used;
    for (const QString& table : tablesWithCostCentre()) {
        db::Query q(firm_, tx_);
        // An existence probe per table that reads at most one row. The table name is quoted
        // because it is built into the statement text.
        q.setSql(QStringLiteral("select first 1 1 from %1 where STRED = :STRED")
                     .arg(db::Database::quote(table)));
        q.setParam(QStringLiteral("STRED"), code);
        q.execute();
        if (q.next()) used << table;
    }
    if (used.isEmpty()) return {};
    return QStringLiteral("Středisko %1 nelze smazat, používají ho: %2")
        .arg(code, used.join(QStringLiteral(", ")));
}

QList<CostCentreRules::Change> CostCentreRules::plan(const QStringList& codes) {
    QList<Change> out;
    for (const QString& old : codes) {
        QString compact = old;
        compact.remove(u' ');
        // "A 1" gives {"A 1", "A1", renames}. "AB" gives {"AB ", "AB", no rename}, so padded "AB "
        // values in other tables are rewritten while the STRED row keeps its ID. "ABC" gives no
        // change.
        if (compact != old)
            out << Change{old, compact, true};
        else if (compact.size() < 3)
            out << Change{compact.leftJustified(3, u' '), compact, false};
    }
    return out;
}

void CostCentreRules::change(const Change& c, const QStringList& tables) {
    auto run = [&](const QString& sql) {
        db::Query q(firm_, tx_);
        q.setSql(sql);
        q.setParams({{QStringLiteral("NEW"), c.to}, {QStringLiteral("OLD"), c.from}});
        q.execute();
    };
    // The STRED row is renamed before the tables that refer to it.
    if (c.renamesRow) run(QStringLiteral("update STRED set ID = :NEW where ID = :OLD"));
    for (const QString& table : tables)
        run(QStringLiteral("update %1 set STRED = :NEW where STRED = :OLD")
                .arg(db::Database::quote(table)));
    // Transfer documents name their target cost centre in FIRMA_ID.
    run(
        QStringLiteral("update DOKLADY set FIRMA_ID = :NEW where FIRMA_ID = :OLD "
                       "and DOKLAD_TYP in ('PRP', 'PRV')"));
}

bool CostCentreRules::normalise() {
    tx_.ensureStarted();
    QStringList codes;
    {
        db::Query q(firm_, tx_);
        q.setSql(QStringLiteral("select ID from STRED order by ID"));
        q.execute();
        while (q.next()) codes << q.value(0).toString();
    }
    const QList<Change> changes = plan(codes);
    const QSet<QString> existing(codes.begin(), codes.end());
    for (const Change& c : changes) {
        // Only renames can collide: with both "A 1" and "A1" present, the whole normalisation
        // stops before any write.
        if (c.renamesRow && existing.contains(c.to)) {
            dialogs_.warning(QStringLiteral("Středisko %1 už existuje, „%2“ na ně nelze změnit. "
                                            "Normalizace nebyla provedena.")
                                 .arg(c.to, c.from));
            return false;
        }
    }
    const QStringList tables = tablesWithCostCentre();
    try {
        SharedWork work(firm_, tx_);
        for (const Change& c : changes) {
            dialogs_.information(QStringLiteral("Změna pro ") + c.from + QStringLiteral(" -> ") +
                                 c.to);
            change(c, tables);
        }
        work.finish();
    } catch (const db::Error& e) {
        dialogs_.error(QStringLiteral("Normalizace nebyla provedena:\n") + e.message());
        return false;
    }
    dialogs_.information(QStringLiteral("Normalizace provedena"));
    return true;
}
