#pragma once

#include <QString>

class TZamek;
namespace db {
class Query;
}

// The edit lock of one record held while it is edited: taken when the edit begins, kept
// (renewed, or taken again when it expired and is free) before the save, released when the
// edit ends. Without a lock object nothing is locked and every call succeeds.
class EditLock {
public:
    EditLock() = default;
    ~EditLock();
    EditLock(const EditLock&) = delete;
    EditLock& operator=(const EditLock&) = delete;

    // Releases a lock held before. False with the refusal naming the holder when another
    // user (or another window of this one) holds the record.
    bool take(TZamek* locks, const QString& id, const QString& userId, QString& refusal);
    // Before a save: false with the reason when the lock is lost to another holder.
    bool keep(QString& refusal);
    void release();
    bool held() const { return held_; }
    const QString& id() const { return id_; }

    // "Záznam je již otevřen ..." followed by the holder and the lock's expiry.
    static QString lockedText(const QString& holder);
    static QString changedMeanwhileText();
    static QString removedMeanwhileText();
    // Runs one line's write of a save by what changed: a key another user took meanwhile, or
    // (with mustHitRow, for a change or removal of a line as it was read) no row hit, throws
    // the changed-meanwhile text.
    static void executeUnchanged(db::Query& q, bool mustHitRow);

private:
    QString holderText() const;

    TZamek* locks_ = nullptr;
    QString id_;
    QString userId_;
    bool held_ = false;
};
