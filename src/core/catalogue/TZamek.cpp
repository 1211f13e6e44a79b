/*
 * Stores edit locks as rows of ZAMEK, one transaction per operation, and remembers in held_ the
 * holder and expiry of each lock this object took. Every time is server time, or the injected
 * clock, written as fixed-width yyyyMMddHHmmss text, so comparing the texts in SQL orders them by
 * time. TakeLock adds to held_. RenewLock and ReleaseLock look a lock up there and touch its row
 * only while holder and expiry still match the stored pair, so a row rewritten by a later taker is
 * left alone. SetDatabase must come first; inTransaction refuses to run without it.
 */
#include "core/catalogue/TZamek.h"

#include "core/startup/MachineTag.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

const QString kUser = QStringLiteral("USR");

}  // namespace

TZamek::TZamek() = default;
TZamek::~TZamek() = default;

void TZamek::SetDatabase(db::Database& database) {
    // A second call is ignored, so tx_ is created once and every operation reuses that single
    // transaction object.
    if (db_) return;
    db_ = &database;
    tx_ = std::make_unique<db::Transaction>(database, db::TxKind::Edit);
}

template <typename F>
auto TZamek::inTransaction(F&& work) {
    if (!db_) throw db::Error(QStringLiteral("Zámky nejsou připojeny k databázi"));
    // Each call starts tx_ afresh and commits it before returning the work's result, so nothing
    // stays open between operations.
    tx_->start();
    try {
        auto result = work(*tx_);
        tx_->commit();
        return result;
    } catch (...) {
        // The failure may come from the work or from the commit; rollback runs only while the
        // transaction is still active, then the original exception goes on.
        if (tx_->isActive()) tx_->rollback();
        throw;
    }
}

QDateTime TZamek::now() {
    // The injected clock wins; otherwise the server's CURRENT_TIMESTAMP is read in a short
    // transaction of its own, apart from tx_.
    if (clock_) return clock_();
    db::Transaction tx(*db_, db::TxKind::ReadList);
    db::Query q(*db_, tx);
    q.setSql(QStringLiteral("select CURRENT_TIMESTAMP from RDB$DATABASE"));
    q.execute();
    q.next();
    const QDateTime t = q.value(0).toDateTime();
    q.close();
    tx.commit();
    return t;
}

QString TZamek::holderOf(const QString& userId) { return userId + u' ' + MachineTag(); }

QString TZamek::documentId(const QString& stred, const QString& kind, const QString& number) {
    // U+00F7 joins the parts, for example stred "01", kind "DL " and number "123" give
    // "01÷DL÷123".
    const QChar sep(0xF7);
    return stred + sep + kind.trimmed() + sep + number;
}

QString TZamek::timeText(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString TZamek::ExpiryText(int seconds) { return timeText(now().addSecs(seconds)); }

QString TZamek::formatExpiry(const QString& e) {
    return e.left(4) + QLatin1Char('.') + e.mid(4, 2) + QLatin1Char('.') + e.mid(6, 2) +
           QStringLiteral("  ") + e.mid(8, 2) + QLatin1Char(':') + e.mid(10, 2) + QLatin1Char(':') +
           e.mid(12, 2);
}

bool TZamek::liveLock(const QString& id, QString& holder, QString& expires) {
    // Now as text: the select keeps only locks whose expiry text sorts after it.
    const QString current = ExpiryText(0);
    inTransaction([&](db::Transaction& tx) {
        db::Query q(*db_, tx);
        q.setSql(
            QStringLiteral("select \"USER\", EXPIRES from ZAMEK where ID = :ID "
                           "and EXPIRES > :NOW order by EXPIRES"));
        q.setParam(QStringLiteral("ID"), id);
        q.setParam(QStringLiteral("NOW"), current);
        q.execute();
        // Rows come in rising expiry, so the values left after the loop belong to the
        // latest-expiring live lock; with no row both stay empty.
        while (q.next()) {
            holder = q.value(0).toString();
            expires = q.value(1).toString();
        }
        return 0;
    });
    return !expires.isEmpty();
}

bool TZamek::TestLock(const QString& id, QString& message) {
    QString holder, expires;
    if (!liveLock(id, holder, expires)) return true;
    message = QStringLiteral("Uživatel ") + holder + QStringLiteral(" platnost do : ") +
              formatExpiry(expires);
    return false;
}

QString TZamek::LockHolder(const QString& id) {
    QString holder, expires;
    return liveLock(id, holder, expires) ? holder : QString();
}

bool TZamek::TakeLock(const QString& id, const QString& user, int seconds) {
    // A single server time gives both the NOW bound and the expiry, so the expiry is exactly the
    // given number of seconds after the moment compared against.
    const QDateTime t = now();
    const QString current = timeText(t);
    const QString expires = timeText(t.addSecs(seconds));
    try {
        const bool taken = inTransaction([&](db::Transaction& tx) {
            // Inserts a new row, or takes over an expired one; a live lock stays untouched.
            db::Query q(*db_, tx);
            q.setSql(QStringLiteral(
                "merge into ZAMEK Z using RDB$DATABASE on Z.ID = :ID "
                "when matched and Z.EXPIRES <= :NOW then "
                "update set \"USER\" = :USR, EXPIRES = :EXP "
                "when not matched then insert (ID, \"USER\", EXPIRES) values (:ID, :USR, :EXP)"));
            q.setParam(QStringLiteral("ID"), id);
            q.setParam(QStringLiteral("NOW"), current);
            q.setParam(kUser, user);
            q.setParam(QStringLiteral("EXP"), expires);
            q.execute();
            // The merge touches no row while a live lock exists, so a count of 0 means someone
            // else, or this user, holds the ID.
            return q.rowsAffected() > 0;
        });
        // The exact user and expiry written are remembered, since renewing and releasing later
        // match the row on them.
        if (taken) held_.insert(id, Held{user, expires});
        return taken;
    } catch (const db::Error& e) {
        // A simultaneous taker holds the row or has just inserted it.
        if (e.isUniqueViolation() || e.isUpdateConflict()) return false;
        throw;
    }
}

bool TZamek::ReleaseLock(const QString& id) {
    const auto it = held_.constFind(id);
    if (it == held_.constEnd()) return false;
    const Held held = *it;
    // The entry is removed before the delete runs, so even when the delete throws this object no
    // longer counts the lock as its own.
    held_.remove(id);
    try {
        return inTransaction([&](db::Transaction& tx) {
            db::Query q(*db_, tx);
            // Matching on user and expiry deletes only the row this object wrote; a row already
            // rewritten by a later taker stays, and the call returns false.
            q.setSql(
                QStringLiteral("delete from ZAMEK where ID = :ID and \"USER\" = :USR "
                               "and EXPIRES = :EXP"));
            q.setParam(QStringLiteral("ID"), id);
            q.setParam(kUser, held.user);
            q.setParam(QStringLiteral("EXP"), held.expires);
            q.execute();
            return q.rowsAffected() > 0;
        });
    } catch (const db::Error& e) {
        if (e.isUpdateConflict()) return false;  // being taken over right now
        throw;
    }
}

void TZamek::ReleaseAll() {
    // keys() returns a copy taken before the loop, so ReleaseLock removing entries does not
    // disturb the iteration.
    for (const QString& id : held_.keys()) ReleaseLock(id);
}

bool TZamek::RenewLock(const QString& id, int seconds) {
    const auto it = held_.find(id);
    if (it == held_.end()) return false;
    // The new expiry is computed before the transaction, from the clock at the time of the call.
    const QString expires = ExpiryText(seconds);
    try {
        const bool renewed = inTransaction([&](db::Transaction& tx) {
            db::Query q(*db_, tx);
            q.setSql(
                QStringLiteral("update ZAMEK set EXPIRES = :NEW where ID = :ID "
                               "and \"USER\" = :USR and EXPIRES = :EXP"));
            q.setParam(QStringLiteral("NEW"), expires);
            q.setParam(QStringLiteral("ID"), id);
            q.setParam(kUser, it->user);
            q.setParam(QStringLiteral("EXP"), it->expires);
            q.execute();
            return q.rowsAffected() > 0;
        });
        // On success the stored expiry moves to the new text, so the next renew or release still
        // matches the row; when no row matched, the entry is dropped because the lock is no longer
        // this object's.
        if (renewed)
            it->expires = expires;
        else
            held_.erase(it);
        return renewed;
    } catch (const db::Error& e) {
        // An update conflict also drops the entry and counts as a lost lock; any other error goes
        // on to the caller.
        if (!e.isUpdateConflict()) throw;
        held_.erase(it);
        return false;
    }
}
