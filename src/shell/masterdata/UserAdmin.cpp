/*
 * Applies the user-list rules to the UZIVATEL table through the shared transaction, with who_ as
 * the logged-in user whose rights decide. The checks that count supervisors or look for a clashing
 * login name query the table directly. bulkChange writes in one statement inside a SharedWork
 * savepoint, so it commits retaining or not at all. Depending on the method, refusals go to the
 * dialog service or come back as text.
 */
#include "shell/masterdata/UserAdmin.h"

#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/users/Tobj_user.h"
#include "shell/masterdata/KeyList.h"
#include "shell/masterdata/SharedWork.h"

namespace {

QString field(const db::Dataset& row, const char* name) {
    return row.field(QString::fromLatin1(name)).trimmed();
}

// IDs compare trimmed and case-blind, so "super " matches "SUPER".
bool sameId(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace

UserAdmin::UserAdmin(db::Database& system, db::Transaction& tx, Tobj_user& who,
                     DialogService& dialogs)
    : system_(system), tx_(tx), who_(who), dialogs_(dialogs) {}

QString UserAdmin::listColumns() {
    return QStringLiteral("ID,JMENO,FIRMA,STREDISKO,OBDOBI,SUPERVISOR,MUSI_ZMENIT,SYSTEM,MODULY");
}

QString UserAdmin::wipeSql() {
    // :ME is left for the caller to bind.
    return QStringLiteral("Delete from uzivatel where ID <> 'SUPER' and ID <> :ME");
}

bool UserAdmin::requireSupervisor() { return who_.requireSupervisor(); }

bool UserAdmin::mayOpen(const QString& userId) const {
    // A user who is not logged in may open nothing.
    return who_.isLoggedIn() && (who_.Supervisor || sameId(userId, who_.ID_uzivatele));
}

bool UserAdmin::maySetPassword(const QString& userId) const {
    return who_.mayChangePasswordOf(userId);
}

bool UserAdmin::loginNameTaken(const QString& id, const QString& jmeno) {
    db::Query q(system_, tx_);
    // Names match trimmed and case-blind, and the user's own row is left out by ID, so saving him
    // again is no clash. The cast gives the parameter a type for upper and trim.
    q.setSql(
        QStringLiteral("select count(*) from UZIVATEL where upper(trim(JMENO)) = "
                       "upper(trim(cast(:JMENO as varchar(40)))) and ID <> :ID"));
    q.setParams({{QStringLiteral("JMENO"), jmeno}, {QStringLiteral("ID"), id}});
    q.execute();
    return q.next() && q.value(0).toInt() > 0;
}

int UserAdmin::supervisorsBesides(const QStringList& ids) {
    const KeyList keys(ids);
    db::Query q(system_, tx_);
    // IDs {A, B} add " and not (ID in (:K0, :K1))"; an empty list counts every supervisor and
    // binds nothing.
    q.setSql(QStringLiteral("select count(*) from UZIVATEL where SUPERVISOR = 'T'") +
             (ids.isEmpty() ? QString() : QStringLiteral(" and not ") + keys.inList("ID")));
    keys.bind(q);
    q.execute();
    return q.next() ? int(q.value(0).toInt()) : 0;
}

QString UserAdmin::prepareSave(db::Dataset& row) {
    tx_.ensureStarted();
    const QString id = field(row, "ID");
    // Defaults are filled before the checks, so they stay in the row even when it is refused.
    if (field(row, "FIRMA").isEmpty())
        row.setField(QStringLiteral("FIRMA"), QStringLiteral("DEMO"));
    if (field(row, "OBDOBI").isEmpty()) row.setField(QStringLiteral("OBDOBI"), 2015);
    const QString jmeno = field(row, "JMENO");
    if (jmeno.isEmpty()) return QStringLiteral("Uživatel musí mít vyplněno jméno.");
    if (loginNameTaken(id, jmeno))
        return QStringLiteral("Přihlašovací jméno %1 už má jiný uživatel.").arg(jmeno);
    // A row without the supervisor flag is refused when no other user has it, as when the only
    // supervisor clears his own flag.
    if (field(row, "SUPERVISOR") != QLatin1String("T") && supervisorsBesides({id}) == 0)
        return QStringLiteral("Nezůstal by žádný supervisor.");
    return {};
}

bool UserAdmin::mayDelete(const QStringList& ids) {
    if (!requireSupervisor()) return false;
    for (const QString& id : ids) {
        // SUPER and the logged-in user are refused before the database is asked.
        if (sameId(id, superId())) {
            dialogs_.warning(QStringLiteral("Uživatele SUPERVISOR nelze vymazat !"));
            return false;
        }
        if (sameId(id, who_.ID_uzivatele)) {
            dialogs_.warning(QStringLiteral("Přihlášeného uživatele nelze vymazat !"));
            return false;
        }
    }
    tx_.ensureStarted();
    // Counting supervisors outside the whole list catches the deletion of every supervisor at
    // once, which checking users one by one would miss.
    if (supervisorsBesides(ids) == 0) {
        dialogs_.warning(QStringLiteral("Nezůstal by žádný supervisor."));
        return false;
    }
    return true;
}

int UserAdmin::bulkChange(const QStringList& ids, const BulkChange& change) {
    if (!requireSupervisor()) return -1;
    // Nothing to change returns 0, which is not a refusal.
    if (ids.isEmpty() || !change.any()) return 0;
    bool yearOk = true;
    // toInt sets yearOk to false for text like "20x4"; with no year given, it stays true.
    if (change.rok) change.rok->trimmed().toInt(&yearOk);
    if (!yearOk) {
        dialogs_.warning(QStringLiteral("Rok musí být číslo: ") + *change.rok);
        return -1;
    }
    if ((change.firma && change.firma->size() > 8) ||
        (change.stredisko && change.stredisko->size() > 8)) {
        dialogs_.warning(QStringLiteral("Firma a středisko mají nejvýše 8 znaků."));
        return -1;
    }
    QStringList sets;
    if (change.firma) sets << QStringLiteral("FIRMA = :FIRMA");
    if (change.rok) sets << QStringLiteral("OBDOBI = :ROK");
    if (change.stredisko) sets << QStringLiteral("STREDISKO = :STREDISKO");
    const KeyList keys(ids);
    // The savepoint is taken before the update, so an exception from execute leaves finish()
    // unreached and the change is not kept.
    SharedWork work(system_, tx_);
    db::Query q(system_, tx_);
    q.setSql(QStringLiteral("update UZIVATEL set ") + sets.join(QStringLiteral(", ")) +
             QStringLiteral(" where ") + keys.inList("ID"));
    if (change.firma) q.setParam(QStringLiteral("FIRMA"), change.firma->trimmed());
    if (change.rok) q.setParam(QStringLiteral("ROK"), change.rok->trimmed().toInt());
    if (change.stredisko) q.setParam(QStringLiteral("STREDISKO"), change.stredisko->trimmed());
    keys.bind(q);
    q.execute();
    // The count is read before finish(), as execute reported it.
    const int changed = int(q.rowsAffected());
    work.finish();
    return changed;
}
