#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace db {
class Database;
}

// "Hromadné změny v DENIK": the columns a bulk change sets on the marked rows of the journal
// or of the user's proposals. A new debit or credit account replaces only a row's account
// that is not the placeholder "000.0000"; a placeholder never becomes the new account.
struct JournalBulkChange {
    std::optional<QDate> datum;
    std::optional<QString> ucetMd, ucetDal, stred, zakazka;

    bool isEmpty() const { return !datum && !ucetMd && !ucetDal && !stred && !zakazka; }

    enum class Table { Journal, Proposals };
    // The change on the rows (by AIC; of the user's proposals with Table::Proposals), one
    // unit of work retried on a conflict. The number of rows changed; throws db::Error.
    int apply(db::Database& firm, Table table, const QList<int>& aics, const QString& user = {}) const;
};
