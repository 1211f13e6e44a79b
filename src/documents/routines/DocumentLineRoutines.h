#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Database;
class Transaction;
}  // namespace db

// Routines on all lines of one document of a cost centre: the items it uses, and the delete
// of its lines together with the stock of its goods.
class DocumentLineRoutines {
public:
    DocumentLineRoutines(db::Database& firm, db::Transaction& tx, const QString& centre,
                         const QString& warehouse);

    // Appends to `items` every item of the document's lines it does not hold yet, in the
    // order of the lines.
    void SeznamPolozekDokladu(const QString& kind, const QString& number, QStringList& items);

    // Deletes the document's lines and recounts the stock of the goods items they had, in the
    // caller's transaction (the caller commits both together). Returns those items.
    QStringList SmazRadkyDokladu(const QString& kind, const QString& number);

private:
    db::Database& db_;
    db::Transaction& tx_;
    QString centre_;
    QString warehouse_;
};
