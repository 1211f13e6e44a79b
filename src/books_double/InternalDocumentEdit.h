#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "books_double/InternalDocuments.h"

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
class InternalDocumentEdit {
public:
    explicit InternalDocumentEdit(db::Database& firm);

    // Fills a new header row: kind, centre, issuer, creation time, year, the next number.
    void prepareNew(db::Dataset& header, const QString& kind, const QString& stred,
                    const QString& userId, int year, const QDateTime& now);
    // Reads the stored lines and the posted state of the document the header row holds.
    void open(db::Dataset& header);

    bool isNew() const { return isNew_; }
    bool posted() const { return posted_; }
    InternalDocumentKey key() const { return key_; }

    QList<InternalLine> lines;
    // A new line after the last one (PORADI the last + 1); not in `lines` until added.
    InternalLine newLine() const;
    InternalDocuments::Sums sums() const { return InternalDocuments::sums(lines); }

    // Writes header (with the sums of the lines) and lines in one unit of work. On a database
    // error nothing is written, the header row keeps what was typed and the error is thrown.
    // After it the header row holds the number written.
    void save(db::Dataset& header);
    // "Zaúčtovat": saves, then posts in a unit of its own. The outcome's message is for the
    // user; db::Error of the save or the posting is thrown (nothing posted).
    InternalDocuments::PostResult saveAndPost(db::Dataset& header);

private:
    static InternalDocumentKey keyOf(const db::Dataset& header);

    db::Database& db_;
    InternalDocumentKey key_;  // as stored (new: as proposed)
    bool isNew_ = false;
    bool posted_ = false;
};
