#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace db {
class Database;
class Transaction;
}  // namespace db

// Edit locks in table ZAMEK of the firm database: one row per locked ID with its holder and
// the end of its validity as "yyyymmddhhmmss" text. Every operation runs in a transaction of
// its own and is committed before it returns. Times come from the database server's clock,
// so workstations with differing clocks agree on which locks are live.
//
// Taking a lock is one statement that succeeds for exactly one of several simultaneous
// takers (ZAMEK.ID is unique). Renewing and releasing act only on the lock this object took:
// a lock that expired and was taken over by someone else is left alone.
class TZamek {
public:
    using Clock = std::function<QDateTime()>;

    TZamek();
    ~TZamek();
    TZamek(const TZamek&) = delete;
    TZamek& operator=(const TZamek&) = delete;

    // Binds to the firm database; only the first call has an effect.
    void SetDatabase(db::Database& database);
    bool isBound() const { return db_ != nullptr; }

    // Now + n seconds on the server's clock, as "yyyymmddhhmmss".
    QString ExpiryText(int seconds);
    // True when no live lock of the ID exists. Otherwise false and the message names the
    // holder of the latest-expiring live lock: "Uživatel <holder> platnost do : 2026.03.11
    // 10:00:30".
    bool TestLock(const QString& id, QString& message);
    // The holder of the latest-expiring live lock of the ID as it was taken ("<user>
    // <workstation>", see holderOf); empty when nobody holds the ID.
    QString LockHolder(const QString& id);
    // True when this call took the lock; false when a live lock of anyone (this user
    // included) exists or a simultaneous taker won.
    bool TakeLock(const QString& id, const QString& user, int seconds);
    // Removes the lock this object holds on the ID; false when it holds none any more.
    bool ReleaseLock(const QString& id);
    // Removes every lock this object still holds (at the end of the program).
    void ReleaseAll();
    // Extends the lock this object holds on the ID to now + n seconds; false when the lock
    // is no longer this object's (it was released or taken over).
    bool RenewLock(const QString& id, int seconds);

    // The holder text of the locks a user takes on this workstation: the user's ID, a blank
    // and the workstation's tag, so a user logged in on two computers sees where a record is
    // open.
    static QString holderOf(const QString& userId);

    // The lock ID of a document: cost centre, U+00F7, kind, U+00F7, number. The kind is
    // taken without its blank padding, so "DL " and "DL" lock the same document.
    static QString documentId(const QString& stred, const QString& kind, const QString& number);

    // Replaces the server's clock (tests of exact times).
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // "20260311100030" -> "2026.03.11  10:00:30"
    static QString formatExpiry(const QString& expires);
    static QString timeText(const QDateTime& t);

private:
    struct Held {
        QString user;
        QString expires;
    };
    QDateTime now();
    // The holder and expiry of the latest-expiring live lock of the ID; false when none.
    bool liveLock(const QString& id, QString& holder, QString& expires);
    template <typename F>
    auto inTransaction(F&& work);

    db::Database* db_ = nullptr;
    std::unique_ptr<db::Transaction> tx_;
    Clock clock_;
    QHash<QString, Held> held_;
};
