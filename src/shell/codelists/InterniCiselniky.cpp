/*
 * Implements the code-list rules as SQL on CISELNIK through db::Query, inside the shared main
 * transaction. Reads start that transaction when needed. Each write (Uloz, Pridej, Smaz, and the
 * copy as a whole) ends with a retaining commit. Uloz and Smaz guard against concurrent changes:
 * their statements match the row by its old ID and PORADI plus the old values of the checked text
 * columns, and hitOrRefuse turns "no row affected" into a db::Error that says whether the row was
 * changed or removed.
 */
#include "shell/codelists/InterniCiselniky.h"

#include "core/catalogue/EditLock.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

namespace {

// A null string binds SQL NULL while an empty non-null string binds empty text, so the two stay
// distinct in the table.
db::Value text(const QString& s) { return s.isNull() ? db::Value() : db::Value(s); }

void bindRow(db::Query& q, const InterniCiselniky::Row& r) {
    q.setParam(QStringLiteral("ID"), r.id);
    q.setParam(QStringLiteral("PORADI"), r.poradi);
    q.setParam(QStringLiteral("HODNOTA"), text(r.hodnota));
    q.setParam(QStringLiteral("TYP"), text(r.typ));
    q.setParam(QStringLiteral("HODNOTA2"), text(r.hodnota2));
    q.setParam(QStringLiteral("HODNOTA3"), text(r.hodnota3));
}

}  // namespace

InterniCiselniky::InterniCiselniky(db::Database& system, db::Transaction& mainTransaction,
                                   DialogService& dialogs)
    : db_(system), tx_(mainTransaction), dialogs_(dialogs) {}

void InterniCiselniky::commit() { tx_.commitRetaining(); }

QStringList InterniCiselniky::Skupiny() {
    tx_.ensureStarted();
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select distinct ID from CISELNIK order by ID"));
    q.execute();
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
}

QList<InterniCiselniky::Row> InterniCiselniky::Radky(const QString& skupina) {
    tx_.ensureStarted();
    db::Query q(db_, tx_);
    q.setSql(
        QStringLiteral("select ID, PORADI, HODNOTA, TYP, HODNOTA2, HODNOTA3 from CISELNIK "
                       "where ID = :ID order by PORADI"));
    q.setParam(QStringLiteral("ID"), skupina);
    q.execute();
    QList<Row> out;
    while (q.next())
        out << Row{q.value(0).toString(), int(q.value(1).toInt()), q.value(2).toString(),
                   q.value(3).toString(), q.value(4).toString(),   q.value(5).toString()};
    return out;
}

namespace {

// Pairs a column's SQL name with the Row member that holds it, so one loop can serve both the SQL
// text and the binding of the text columns.
struct Column {
    const char* name;
    QString InterniCiselniky::Row::*text;
};
const Column kTexts[] = {{"HODNOTA", &InterniCiselniky::Row::hodnota},
                         {"TYP", &InterniCiselniky::Row::typ},
                         {"HODNOTA2", &InterniCiselniky::Row::hodnota2},
                         {"HODNOTA3", &InterniCiselniky::Row::hodnota3}};

// The row found by its key as read, still holding what was read in every text column (a row
// is removed only as it was shown).
const QString kAsRead = QStringLiteral(
    " where ID = :OLD_ID and PORADI = :OLD_PORADI and HODNOTA is not distinct from "
    ":OLD_HODNOTA and TYP is not distinct from :OLD_TYP and HODNOTA2 is not distinct from "
    ":OLD_HODNOTA2 and HODNOTA3 is not distinct from :OLD_HODNOTA3");

// Binds the OLD_ parameters that kAsRead names; texts go through text(), so a NULL that was read
// matches a NULL column under "is not distinct from".
void bindOld(db::Query& q, const InterniCiselniky::Row& old) {
    q.setParam(QStringLiteral("OLD_ID"), old.id);
    q.setParam(QStringLiteral("OLD_PORADI"), old.poradi);
    for (const Column& c : kTexts)
        q.setParam(QStringLiteral("OLD_") + QLatin1String(c.name), text(old.*c.text));
}

}  // namespace

// When the statement affected no row, a second query checks whether a row with the old key still
// exists; the error then carries the "changed meanwhile" text if it does and the "removed
// meanwhile" text if it does not. Errors from execute itself propagate unchanged.
void InterniCiselniky::hitOrRefuse(db::Query& q, const Row& old) {
    q.execute();
    if (q.rowsAffected() > 0) return;
    db::Query look(db_, tx_);
    look.setSql(QStringLiteral("select 1 from CISELNIK where ID = :ID and PORADI = :PORADI"));
    look.setParam(QStringLiteral("ID"), old.id);
    look.setParam(QStringLiteral("PORADI"), old.poradi);
    look.execute();
    const bool there = look.next();
    look.close();
    throw db::Error(there ? EditLock::changedMeanwhileText() : EditLock::removedMeanwhileText());
}

void InterniCiselniky::Uloz(const Row& old, const Row& row) {
    // A column changed here must still hold what was read; the others are left as they are.
    QStringList sets, checks;
    // ID and PORADI are only set, not added to the checks, because the where clause already
    // requires their old values.
    if (row.id != old.id) sets << QStringLiteral("ID = :ID");
    if (row.poradi != old.poradi) sets << QStringLiteral("PORADI = :PORADI");
    for (const Column& c : kTexts)
        if (row.*c.text != old.*c.text || (row.*c.text).isNull() != (old.*c.text).isNull()) {
            const QString name = QLatin1String(c.name);
            sets << name + QStringLiteral(" = :") + name;
            checks << QStringLiteral(" and %1 is not distinct from :OLD_%1").arg(name);
        }
    // When no column changed, no statement runs and nothing is committed.
    if (sets.isEmpty()) return;
    tx_.ensureStarted();
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("update CISELNIK set ") + sets.join(QStringLiteral(", ")) +
             QStringLiteral(" where ID = :OLD_ID and PORADI = :OLD_PORADI") + checks.join(QString()));
    // Binds each parameter the built SQL names, taking OLD_X from the old row and X from the new
    // one. Changing only TYP yields "set TYP = :TYP where ID = :OLD_ID and PORADI = :OLD_PORADI
    // and TYP is not distinct from :OLD_TYP" with those four parameters.
    for (const QString& name : q.paramNames()) {
        const bool before = name.startsWith(QLatin1String("OLD_"));
        const Row& r = before ? old : row;
        const QString column = before ? name.mid(4) : name;
        if (column == QLatin1String("ID")) q.setParam(name, r.id);
        else if (column == QLatin1String("PORADI")) q.setParam(name, r.poradi);
        for (const Column& c : kTexts)
            if (column == QLatin1String(c.name)) q.setParam(name, text(r.*c.text));
    }
    hitOrRefuse(q, old);  // a statement that failed or met no row wrote nothing
    commit();
}

// Inserts without committing, so the group copy can add many rows and commit once.
void InterniCiselniky::insert(const Row& row) {
    tx_.ensureStarted();
    db::Query q(db_, tx_);
    q.setSql(
        QStringLiteral("insert into CISELNIK (ID, PORADI, HODNOTA, TYP, HODNOTA2, HODNOTA3) "
                       "values (:ID, :PORADI, :HODNOTA, :TYP, :HODNOTA2, :HODNOTA3)"));
    bindRow(q, row);
    q.execute();
}

void InterniCiselniky::Pridej(const Row& row) {
    insert(row);
    commit();
}

void InterniCiselniky::Smaz(const Row& row) {
    tx_.ensureStarted();
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("delete from CISELNIK") + kAsRead);
    bindOld(q, row);
    hitOrRefuse(q, row);
    commit();
}

// coalesce makes an empty group start at 1, and the aggregate always returns exactly one row.
int InterniCiselniky::DalsiPoradi(const QString& skupina) {
    tx_.ensureStarted();
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select coalesce(max(PORADI), 0) + 1 from CISELNIK where ID = :ID"));
    q.setParam(QStringLiteral("ID"), skupina);
    q.execute();
    q.next();
    return int(q.value(0).toInt());
}

// Reads the source rows once, then inserts each under the new ID. The first failing insert shows
// the message and stops the loop; the commit after it keeps the rows already inserted. An error
// from Radky itself reaches the caller.
int InterniCiselniky::KopieSkupiny(const QString& skupina, const QString& noveId) {
    int copied = 0;
    for (Row row : Radky(skupina)) {
        row.id = noveId;
        try {
            insert(row);
            ++copied;
        } catch (const db::Error&) {
            dialogs_.showMessage(nelzeText());
            break;
        }
    }
    commit();
    return copied;
}
