#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Query;
}

// A list of key values put into a statement as bound parameters: "ID in (:K0, :K1, ...)".
class KeyList {
public:
    explicit KeyList(QStringList values) : values_(std::move(values)) {}
    // The condition over the column; "1 = 0" for an empty list.
    QString inList(const char* column) const;
    void bind(db::Query& q) const;
    const QStringList& values() const { return values_; }

    // The keys one statement of a run takes at a time. The server costs a longer IN list more
    // per key (at a hundred keys several times a bare statement over the same rows), so a run
    // prepares one statement of this many keys and binds its keys batch by batch.
    static constexpr qsizetype kBatch = 25;
    // "column in (:K0, ..., :K24)"
    static QString batchList(const char* column);
    // "(select cast(:K0 as varchar(length)) K from RDB$DATABASE union all ...) alias": the batch
    // as a table of its keys, for a select that joins a table on "alias.K". Each key is then one
    // look-up on the joined table's index: the server takes two to three times as long to
    // prepare an IN list of a batch and checks each row it fetches against the whole list.
    // Keys are at most `length` characters (the length of the column they come from).
    static QString batchTable(const char* alias, int length);
    // Binds the batch of `keys` from `start` on as they are, a short batch padded with NULL (no
    // row's key), for either form.
    static void bindBatch(db::Query& q, const QStringList& keys, qsizetype start);

private:
    QStringList values_;
};
