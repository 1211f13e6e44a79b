/*
 * Keeps one record's edit lock in TZamek for the length of an edit and turns a save's write
 * failures into the texts the user sees. take binds the lock object, ID and user and tries the
 * lock. keep runs before a save. release gives the lock back, and the destructor releases too.
 * executeUnchanged is used on its own, once per written line.
 */
#include "core/catalogue/EditLock.h"

#include "core/catalogue/TZamek.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

namespace {

constexpr int kLockSeconds = 30;  // renewed by the record window every 25 s

}  // namespace

// A destructor must not throw, so a failure to release is swallowed here; the row then stops
// counting as live once its expiry passes.
EditLock::~EditLock() {
    try {
        release();
    } catch (...) {
    }
}

QString EditLock::lockedText(const QString& holder) {
    return QStringLiteral("Záznam je již otevřen - zkuste to prosím za chvíli\r") + holder;
}

QString EditLock::changedMeanwhileText() {
    return QStringLiteral(
        "Záznam mezitím změnil jiný uživatel, změny nelze uložit. Zavřete jej bez uložení a "
        "otevřete znovu.");
}

QString EditLock::removedMeanwhileText() {
    return QStringLiteral(
        "Záznam mezitím jiný uživatel smazal nebo změnil jeho klíč, změny nelze uložit.");
}

QString EditLock::holderText() const {
    QString holder;
    locks_->TestLock(id_, holder);
    return holder;
}

bool EditLock::take(TZamek* locks, const QString& id, const QString& userId, QString& refusal) {
    // A lock from an earlier take is given back before the new one is tried.
    release();
    locks_ = locks;
    id_ = id;
    userId_ = userId;
    // With no lock object the edit goes on unlocked: the call returns true and held() stays false.
    if (!locks_) return true;
    held_ = locks_->TakeLock(id_, userId_, kLockSeconds);
    if (!held_) refusal = lockedText(holderText());
    return held_;
}

bool EditLock::keep(QString& refusal) {
    if (!locks_ || id_.isEmpty()) return true;
    if (held_ && locks_->RenewLock(id_, kLockSeconds)) return true;
    // When renewing fails because the lock was released or taken over, a fresh take succeeds only
    // if nobody holds a live lock on the ID.
    held_ = locks_->TakeLock(id_, userId_, kLockSeconds);
    if (!held_)
        refusal = QStringLiteral("Záznam mezitím otevřel jiný uživatel, změny nelze uložit.\r") +
                  holderText();
    return held_;
}

void EditLock::release() {
    if (held_ && locks_) locks_->ReleaseLock(id_);
    held_ = false;
}

void EditLock::executeUnchanged(db::Query& q, bool mustHitRow) {
    try {
        q.execute();
    } catch (const db::Error& e) {
        // A unique-key violation means another user has meanwhile stored a row under the same key.
        if (e.isUniqueViolation()) throw db::Error(changedMeanwhileText());
        throw;
    }
    if (mustHitRow && q.rowsAffected() == 0) throw db::Error(changedMeanwhileText());
}
