#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include "documents/lifecycle/DocumentKey.h"
#include "platform/db/Value.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// One document as one moment of the database shows it: its header and its lines read in a
// read-only snapshot transaction of their own, so a save or a delete that another
// workstation commits between the two reads cannot give a header of one state and lines of
// another. What is made from the document (a copy, a derived document) is written from it.
class DocumentSnapshot {
public:
    // Throws db::Error with goneMessage() when the document is not there (deleted meanwhile).
    static DocumentSnapshot read(db::Database& firm, const DocumentKey& key);
    static QString goneMessage(const DocumentKey& key);

    const DocumentKey& key() const { return key_; }
    int lineCount() const { return int(lines_.size()); }

    // Writes the header into the row of `target` (kind and number in the target's centre):
    // inserted, or over the row that is there with `overwrite`. Every column takes the
    // source's value except those `values` gives (their key columns included).
    void writeHeader(db::Database& firm, db::Transaction& tx, const DocumentKey& target,
                     const QHash<QString, db::Value>& values, bool overwrite) const;
    // Inserts the lines under `target`, numbered start + 1, + 2 ... in the source's order;
    // the columns of `cleared` are left empty. Returns the number of lines written.
    int insertLines(db::Database& firm, db::Transaction& tx, const DocumentKey& target, int start,
                    const QStringList& cleared) const;

private:
    DocumentKey key_;
    QStringList headerColumns_;
    QVector<db::Value> header_;
    QStringList lineColumns_;
    QVector<QVector<db::Value>> lines_;
};
