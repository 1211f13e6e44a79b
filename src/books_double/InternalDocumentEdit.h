#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "books_double/InternalDocuments.h"
#include "core/catalogue/EditLock.h"
#include "core/dbhelpers/StoredRow.h"

class TZamek;
namespace db {
class Database;
class Dataset;
}  // namespace db

// One new or edited internal document as its record window holds it: the header row (the
// list's row in insert or edit state, never posted by itself) and the lines in memory.
// Nothing is written until save(), which writes header and lines in one unit of work, so a
// closed window leaves the stored document as it was and a new one not saved leaves nothing.
// A new document takes the proposed number, or the next free one when another workstation
// took it meanwhile; a number the user typed over the proposal must be free.
// A stored unposted document is edited under its edit lock, and its save writes only what
// changed since it was read: the header columns the user changed and the lines added,
// changed or removed, each checked against the stored row, so another workstation's change
// is kept or the save is refused with the reason.
class InternalDocumentEdit {
public:
    // Without a lock object nothing is locked (the changes are still checked at the save).
    explicit InternalDocumentEdit(db::Database& firm, TZamek* locks = nullptr,
                                  QString userId = {});

    // Fills a new header row: kind, centre, issuer, creation time, year, the next number.
    void prepareNew(db::Dataset& header, const QString& kind, const QString& stred,
                    const QString& userId, int year, const QDateTime& now);
    // Reads the stored lines and the posted state of the document the header row holds and
    // takes its edit lock (a posted one is only shown). False, with refusal(), when another
    // user holds it: the document is not to be edited then.
    bool open(db::Dataset& header);
    const QString& refusal() const { return refusal_; }
    // The key of the lock the record window renews; empty when none is held.
    QString lockKey() const { return lock_.held() ? lock_.id() : QString(); }

    bool isNew() const { return isNew_; }
    bool posted() const { return posted_; }
    InternalDocumentKey key() const { return key_; }

    QList<InternalLine> lines;
    // A new line after the last one (PORADI the last + 1); not in `lines` until added.
    InternalLine newLine() const;
    InternalDocuments::Sums sums() const { return InternalDocuments::sums(lines); }
    // Whether `lines` differ from the stored lines (a line added, changed or removed).
    bool linesChanged() const { return lines != stored_; }

    // Writes header (with the sums of the stored lines) and lines in one unit of work. On a
    // database error, or when another user holds the lock now or changed or removed what this
    // edit changes, nothing is written, the header row keeps what was typed and db::Error is
    // thrown with the reason. After it the header row holds the number and sums written and
    // `lines` the stored lines.
    void save(db::Dataset& header);
    // "Zaúčtovat": saves, then posts in a unit of its own. The outcome's message is for the
    // user; db::Error of the save or the posting is thrown (nothing posted).
    InternalDocuments::PostResult saveAndPost(db::Dataset& header);

private:
    static InternalDocumentKey keyOf(const db::Dataset& header);
    void insertHeader(db::Transaction& tx, db::Dataset& header, InternalDocumentKey& k);
    InternalDocuments::Sums storeSums(db::Transaction& tx, const InternalDocumentKey& k);

    db::Database& db_;
    TZamek* locks_;
    QString userId_;
    EditLock lock_;
    QString refusal_;
    QList<InternalLine> stored_;  // the lines as read or last saved
    StoredRow storedHeader_;      // the header likewise
    InternalDocumentKey key_;  // as stored (new: as proposed)
    bool isNew_ = false;
    bool posted_ = false;
};
