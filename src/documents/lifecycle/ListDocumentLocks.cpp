/*
 * Takes edit locks on a list function's documents and releases them when the object ends. take
 * locks each document in turn and passes on only those it got. It names the rest, with their
 * holders, in one warning. taken_ records every lock id this object holds, so a key offered twice
 * is locked once and released once.
 */
#include "documents/lifecycle/ListDocumentLocks.h"

#include "core/catalogue/TZamek.h"
#include "documents/DocumentKinds.h"
#include "platform/dialogs/DialogService.h"

namespace {

// Long enough for a function over a whole series; released at its end.
constexpr int kListLockSeconds = 600;

}  // namespace

ListDocumentLocks::ListDocumentLocks(TZamek* locks, QString userId)
    : locks_(locks), userId_(std::move(userId)) {}

ListDocumentLocks::~ListDocumentLocks() {
    // A destructor must not throw, so a failing release is swallowed. Without a lock table taken_
    // stays empty, so the null pointer is never used.
    try {
        for (const QString& id : taken_) locks_->ReleaseLock(id);
    } catch (...) {
    }
}

QList<DocumentKey> ListDocumentLocks::take(const QList<DocumentKey>& keys,
                                           DialogService& dialogs) {
    // With no lock table nothing is recorded and every key passes.
    if (!locks_) return keys;
    QList<DocumentKey> free;
    QStringList held;
    for (const DocumentKey& key : keys) {
        const QString id = DocumentLockKey(key.stred, key.kind, key.number);
        // A lock this object already holds counts as taken without asking TakeLock again. The
        // check below keeps taken_ free of duplicates.
        if (taken_.contains(id) || locks_->TakeLock(id, userId_, kListLockSeconds)) {
            if (!taken_.contains(id)) taken_ << id;
            free << key;
            continue;
        }
        QString holder;
        // Only the holder's name is wanted here, to put in the warning line.
        locks_->TestLock(id, holder);
        held << DocumentReference(key.kind, key.number) + QStringLiteral(" - ") + holder;
    }
    // Each held document appears on its own '\r'-separated line as "<reference> - <holder>".
    if (!held.isEmpty()) dialogs.warning(heldText() + u'\r' + held.join(u'\r'));
    return free;
}
