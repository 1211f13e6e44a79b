#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "books_double/AccountTurnover.h"

namespace db {
class Database;
}

// The rules of the chart-of-accounts list: the change of an account ID everywhere it is
// used, the reset of opening balances and the turnover window's values. Each change is one
// unit of work of its own.
class OsnovaListRules {
public:
    explicit OsnovaListRules(db::Database& firm) : db_(firm) {}

    // Every column that holds an account ID, rewritten by the ID change: the chart itself,
    // both sides of the journal, of every user's proposals, of the posting templates' rows
    // and of the internal documents' lines, and the cost and revenue accounts of document
    // lines, which the posting reads.
    static const QStringList& accountColumns();  // "TABLE.COLUMN"

    // Changes the account `oldId` to `newId` (normalised as typed; it must fit 000.0000 and be
    // free) everywhere at once, in every form that reads as `oldId` ("518" for 518.0000);
    // false with the reason in `message`, nothing changed. On success `message` is "Změna
    // úspěšně provedena...".
    bool ZmenaID(const QString& oldId, const QString& newId, QString& message);

    // POC_MD, POC_DAL, OBRAT_*, PRED_* and KONC_ZUSTATEK of the given accounts (all when the
    // list is empty) become 0; POC1_* stay.
    void resetOpeningBalances(const QStringList& ids);

    // The turnover window: the account (or its synthetic part) over the accounting year,
    // the texts of its edits (amounts in the Czech form, "1 210,00") and its caption.
    struct TurnoverView {
        QString caption;
        AccountTurnover t;
        QString psMd, psDal, pMd, pDal, oMd, oDal, zust;
    };
    TurnoverView turnover(const QString& id, const QString& typ, bool synthetic, int year);

private:
    db::Database& db_;
};
