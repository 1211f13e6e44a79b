#pragma once

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

#include "money/statements/Tobj_bank_vypisy.h"

namespace db {
class Database;
}  // namespace db

// `ImportDoBANKA`: the decoded items of a statement become lines of the bank book BANKA.
// An item dated outside the range, or already in the book (the same own account and bank
// identification, in any cost centre, also one imported earlier in the same run), is left
// out; so is an item whose identification or own account does not fit the line's key, and an
// item under a posting code the reader does not know (in no turnover), named in the report. The
// run is one unit of work in a transaction of its own: every item is tried under a
// savepoint, a failed insert is reported for that item and the others go on, and the whole
// run commits once at its end. A line's ID is the bank's identification (kept whole in
// ID_HOMEBANKING); one that another own account's line already has (KB numbers its lines by
// day) gets "#2", "#3" ..., as journal rows name a line by its ID alone.
class BankImport {
public:
    struct Result {
        QStringList report;  // the text report of the run
        int total = 0, outOfRange = 0, existing = 0, refused = 0, failed = 0, imported = 0;
        bool committed = false;
    };

    BankImport(db::Database& firm, const QString& stred);

    Result ImportDoBANKA(const std::vector<Tobj_bank_vypisy::Polozka>& items, const QDate& from,
                         const QDate& to);

    // PROTIUCET and PROTIBANKA of a counter-account "number/bank" (a further "/..." dropped).
    static QString protiucet(const QString& counter);
    static QString protibanka(const QString& counter);

private:
    // The ID itself unless another own account holds it, else the first free "#n" form.
    static QString freeId(const QHash<QString, QSet<QString>>& holders, const QString& account,
                          const QString& id);

    db::Database& firm_;
    QString stred_;
};
