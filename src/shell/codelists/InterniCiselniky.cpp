#include "shell/codelists/InterniCiselniky.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

namespace {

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

void InterniCiselniky::Uloz(const Row& old, const Row& row) {
    tx_.ensureStarted();
    db::Query q(db_, tx_);
    q.setSql(
        QStringLiteral("update CISELNIK set ID = :ID, PORADI = :PORADI, HODNOTA = :HODNOTA, "
                       "TYP = :TYP, HODNOTA2 = :HODNOTA2, HODNOTA3 = :HODNOTA3 "
                       "where ID = :OLD_ID and PORADI = :OLD_PORADI"));
    bindRow(q, row);
    q.setParam(QStringLiteral("OLD_ID"), old.id);
    q.setParam(QStringLiteral("OLD_PORADI"), old.poradi);
    q.execute();
    commit();
}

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
    q.setSql(QStringLiteral("delete from CISELNIK where ID = :ID and PORADI = :PORADI"));
    q.setParam(QStringLiteral("ID"), row.id);
    q.setParam(QStringLiteral("PORADI"), row.poradi);
    q.execute();
    commit();
}

int InterniCiselniky::DalsiPoradi(const QString& skupina) {
    tx_.ensureStarted();
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select coalesce(max(PORADI), 0) + 1 from CISELNIK where ID = :ID"));
    q.setParam(QStringLiteral("ID"), skupina);
    q.execute();
    q.next();
    return int(q.value(0).toInt());
}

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
