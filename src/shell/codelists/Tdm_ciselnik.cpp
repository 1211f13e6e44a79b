/*
 * Runs CISELNIK reads and writes on the bound system database, in a transaction the module owns,
 * which bind creates as an edit transaction. tx() starts that transaction on demand and throws
 * while bind has not been called. Writes stay uncommitted until commitRetaining.
 */
#include "shell/codelists/Tdm_ciselnik.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

Tdm_ciselnik::Tdm_ciselnik() = default;

Tdm_ciselnik::~Tdm_ciselnik() {
    // Every write is committed when made; what is left is reading. A commit that fails here
    // (a lost connection, a database restored under it) leaves nothing to keep.
    try {
        if (IBTransaction1 && IBTransaction1->isActive()) IBTransaction1->commit();
    } catch (...) {
        IBTransaction1.reset();
    }
}

void Tdm_ciselnik::bind(db::Database& systemDatabase) {
    // A rebind first commits the transaction already in progress, then replaces it with a new one
    // on the new database.
    if (IBTransaction1 && IBTransaction1->isActive()) IBTransaction1->commit();
    Database_system = &systemDatabase;
    IBTransaction1 = std::make_unique<db::Transaction>(systemDatabase, db::TxKind::Edit);
}

db::Transaction& Tdm_ciselnik::tx() {
    if (!IBTransaction1) throw db::Error(QStringLiteral("Číselník není připojen k databázi"));
    IBTransaction1->ensureStarted();
    return *IBTransaction1;
}

bool Tdm_ciselnik::read(const QString& id, int poradi, Row& row) {
    db::Query q(*Database_system, tx());
    q.setSql(
        QStringLiteral("select ID, PORADI, HODNOTA, TYP, HODNOTA2, HODNOTA3 from CISELNIK "
                       "where ID = :ID and PORADI = :PORADI"));
    q.setParam(QStringLiteral("ID"), id);
    q.setParam(QStringLiteral("PORADI"), poradi);
    q.execute();
    // When there is no row, false is returned and row is left unchanged.
    if (!q.next()) return false;
    row = Row{q.value(0).toString(), int(q.value(1).toInt()), q.value(2).toString(),
              q.value(3).toString(), q.value(4).toString(),   q.value(5).toString()};
    q.close();
    return true;
}

void Tdm_ciselnik::insert(const Row& row) {
    db::Query q(*Database_system, tx());
    q.setSql(
        QStringLiteral("insert into CISELNIK (ID, PORADI, HODNOTA, TYP, HODNOTA2, HODNOTA3) "
                       "values (:ID, :PORADI, :HODNOTA, :TYP, :HODNOTA2, :HODNOTA3)"));
    q.setParam(QStringLiteral("ID"), row.id);
    q.setParam(QStringLiteral("PORADI"), row.poradi);
    // A null string binds NULL, as the rules' text() does.
    auto text = [](const QString& s) { return s.isNull() ? db::Value() : db::Value(s); };
    q.setParam(QStringLiteral("HODNOTA"), text(row.hodnota));
    q.setParam(QStringLiteral("TYP"), text(row.typ));
    q.setParam(QStringLiteral("HODNOTA2"), text(row.hodnota2));
    q.setParam(QStringLiteral("HODNOTA3"), text(row.hodnota3));
    q.execute();
}

void Tdm_ciselnik::updateValues(const QString& id, int poradi, const QString& hodnota2,
                                const QString& hodnota) {
    db::Query q(*Database_system, tx());
    q.setSql(
        QStringLiteral("update CISELNIK set HODNOTA = :HODNOTA, HODNOTA2 = :HODNOTA2 "
                       "where ID = :ID and PORADI = :PORADI"));
    // Unlike insert, these values are bound as given, without turning a null string into NULL; the
    // number of rows affected is not checked.
    q.setParam(QStringLiteral("HODNOTA"), hodnota);
    q.setParam(QStringLiteral("HODNOTA2"), hodnota2);
    q.setParam(QStringLiteral("ID"), id);
    q.setParam(QStringLiteral("PORADI"), poradi);
    q.execute();
}

void Tdm_ciselnik::commitRetaining() { tx().commitRetaining(); }
