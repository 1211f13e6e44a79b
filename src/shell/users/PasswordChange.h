#pragma once

#include <QString>

namespace db {
class Database;
class Transaction;
}  // namespace db

// The rules of a password change for one user of UZIVATEL. The new password is stored as a
// salted slow hash and the must-change flag is cleared. In the forced change after a login
// the password typed at that login counts as the old one (it was just verified) and the new
// one must not be empty; otherwise the old password must match the stored hash.
class PasswordChange {
public:
    PasswordChange(db::Database& system, db::Transaction& tx, QString userId, bool forced,
                   QString loginPassword = {});

    bool forced() const { return forced_; }
    const QString& userId() const { return userId_; }

    // Empty when the change can be made, otherwise the message to show (the dialog stays).
    QString check(const QString& oldPassword, const QString& newPassword,
                  const QString& confirmation) const;
    // Checks and stores; false with message() when refused or when the database could not
    // store it (the row is held by another workstation, the connection is gone ...).
    bool apply(const QString& oldPassword, const QString& newPassword, const QString& confirmation);
    const QString& message() const { return message_; }
    // The record window of a user keeps the new password's hash for the row it edits,
    // stored when the record is saved: apply() then only checks and hashes.
    void setDeferred(bool deferred) { deferred_ = deferred; }
    const QString& newHash() const { return newHash_; }

    // Stores the hash of the password and the must-change flag (commit-retaining).
    static void store(db::Database& system, db::Transaction& tx, const QString& userId,
                      const QString& password, bool mustChange);
    // True when the password matches the stored text: an empty stored text is no password.
    static bool matches(const QString& password, const QString& stored);

    static QString mismatchText() {
        return QStringLiteral("Nesouhlasí nové heslo s jeho potvrzením...");
    }
    static QString sameText() { return QStringLiteral("Staré a nové heslo totožné."); }
    static QString emptyText() { return QStringLiteral("Nové heslo nesmí být prázdné."); }
    static QString wrongOldText() { return QStringLiteral("Staré heslo není správné."); }
    static QString notStoredText() { return QStringLiteral("Heslo nebylo uloženo:\n"); }

private:
    QString storedHash() const;

    db::Database& system_;
    db::Transaction& tx_;
    QString userId_;
    bool forced_;
    QString loginPassword_;
    QString message_;
    bool deferred_ = false;
    QString newHash_;
};
