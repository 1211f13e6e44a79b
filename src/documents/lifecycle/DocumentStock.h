#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Database;
class Transaction;
}  // namespace db

// The one place where saving, copying or deleting document lines recounts the stock of the
// goods items they touched, inside the caller's transaction before its commit.
class DocumentStock {
public:
    static void recount(db::Database& firm, db::Transaction& tx, const QString& stred,
                        const QString& sklad, const QStringList& items);
    // The goods items of a document's lines (item type starting with "Z").
    static QStringList goodsItems(db::Database& firm, db::Transaction& tx, const QString& stred,
                                  const QString& kind, const QString& number);
    // The items of both lists, each once, in order of first appearance.
    static QStringList unite(const QStringList& before, const QStringList& after);
};
