#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class DialogService;
namespace db {
class Database;
class Transaction;
}  // namespace db

// The EAN functions of the price list: a prefix before short codes, the check digit of
// twelve-digit codes, and a series of codes for chosen items. A code is never given to an
// item when another item of the cost centre holds it or the same run gives it twice; such
// items are listed and left as they were. Each run takes one edit lock ("EAN" + centre), so
// two workstations do not hand out codes at once, and is one unit of work.
class EanFunctions {
public:
    EanFunctions(db::Database& firm, db::Transaction& tx, DialogService& dialogs,
                 const QString& lockHolder)
        : firm_(firm), tx_(tx), dialogs_(dialogs), lockHolder_(lockHolder) {}

    struct Result {
        int changed = 0;
        QStringList skipped;  // "<ID>: <reason>"
        bool refused = false;  // nothing done (message shown)
    };

    // "Doplnit před EAN předčíslí ...": items whose prefix and code make 12 characters get
    // prefix + code + "x" and six blanks (waiting for the check digit), 13 characters prefix +
    // code. Items without a code are left alone.
    Result prefixShortCodes(const QString& stred, const QString& sklad, const QString& prefix,
                            const QDate& today);
    // "Pro všechny kódy dlouhé 12 ...": a code of 12 characters, or 13 with "x" as the 13th,
    // gets its first twelve with the check digit. A code with a non-digit stays.
    Result completeCheckDigits(const QString& stred, const QString& sklad, const QDate& today);
    // "Pro modře označené vytvořit řadu EAN ...": the items in the order given get the codes
    // from `first` (exactly 12 digits) up, each with its check digit; numbers whose code
    // another item holds are passed over. Refused whole when the series would pass 12 digits.
    Result series(const QString& stred, const QString& sklad, const QStringList& ids,
                  const QString& first, const QDate& today);

    static QString lockId(const QString& stred) { return QStringLiteral("EAN") + stred; }

private:
    template <typename Work>
    Result locked(const QString& stred, Work work);

    db::Database& firm_;
    db::Transaction& tx_;
    DialogService& dialogs_;
    QString lockHolder_;
};
