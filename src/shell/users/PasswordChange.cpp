/*
 * Checks and stores a password change for one UZIVATEL row, through the system database and a
 * transaction shared with the caller. check() applies the rules in a fixed order. apply() runs
 * check() and then stores the hash, or in deferred mode only keeps it in newHash_; database errors
 * become message_. store() is static, so it can also be called without a change object.
 */
#include "shell/users/PasswordChange.h"

#include "core/login/PasswordHash.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

PasswordChange::PasswordChange(db::Database& system, db::Transaction& tx, QString userId,
                               bool forced, QString loginPassword)
    : system_(system),
      tx_(tx),
      userId_(std::move(userId)),
      forced_(forced),
      loginPassword_(std::move(loginPassword)) {}

bool PasswordChange::matches(const QString& password, const QString& stored) {
    // The stored value is trimmed first; a blank one accepts only an empty password.
    if (stored.trimmed().isEmpty()) return password.isEmpty();
    return PasswordHash::verify(password, stored.trimmed());
}

QString PasswordChange::storedHash() const {
    // The query needs a started transaction; a missing row gives an empty hash, which matches only
    // an empty old password.
    tx_.ensureStarted();
    db::Query q(system_, tx_);
    q.setSql(QStringLiteral("select HESLO from UZIVATEL where ID = :ID"));
    q.setParam(QStringLiteral("ID"), userId_);
    q.execute();
    const QString stored = q.next() ? q.value(0).trimmed() : QString();
    q.close();
    return stored;
}

QString PasswordChange::check(const QString& oldPassword, const QString& newPassword,
                              const QString& confirmation) const {
    // The mismatch is tested first: new "a" with confirmation "b" reports the mismatch even when
    // the old password is also wrong.
    if (newPassword != confirmation) return mismatchText();
    // In a forced change the typed old password is ignored and the login password is what the new
    // one is compared with.
    const QString old = forced_ ? loginPassword_ : oldPassword;
    // Only a voluntary change reads the stored hash, so only that path can throw the database
    // error apply() catches.
    if (!forced_ && !matches(oldPassword, storedHash())) return wrongOldText();
    if (old == newPassword) return sameText();
    // A forced change replaces a password the user did not choose: it never leaves the
    // account without one.
    if (forced_ && newPassword.isEmpty()) return emptyText();
    return {};
}

bool PasswordChange::apply(const QString& oldPassword, const QString& newPassword,
                           const QString& confirmation) {
    try {
        message_ = check(oldPassword, newPassword, confirmation);
        if (!message_.isEmpty()) return false;
        // Deferred: nothing is written; the caller saves newHash_ with its record.
        if (deferred_)
            newHash_ = PasswordHash::hash(newPassword);
        else
            store(system_, tx_, userId_, newPassword, false);
        return true;
    } catch (const db::Error& e) {
        // The database's own message follows the prefix, which ends with a newline.
        message_ = notStoredText() + e.message();
        return false;
    }
}

void PasswordChange::store(db::Database& system, db::Transaction& tx, const QString& userId,
                           const QString& password, bool mustChange) {
    tx.ensureStarted();
    db::Query q(system, tx);
    q.setSql(
        QStringLiteral("update UZIVATEL set HESLO = :HESLO, MUSI_ZMENIT = :MUSI where ID = :ID"));
    q.setParam(QStringLiteral("HESLO"), PasswordHash::hash(password));
    // The flag is written as T or F, the same letters readUser tests for.
    q.setParam(QStringLiteral("MUSI"), mustChange ? QStringLiteral("T") : QStringLiteral("F"));
    q.setParam(QStringLiteral("ID"), userId);
    q.execute();
    // Commit-retaining makes the update durable while the transaction stays open for the caller's
    // further queries.
    tx.commitRetaining();
}
