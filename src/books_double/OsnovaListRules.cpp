/*
 * Maintains the chart of accounts from its list window. ZmenaID renames an account in OSNOVA and
 * in every column listed by accountColumns, rewriting the short forms typed there too, in its own
 * transaction that it retries on update conflicts. resetOpeningBalances clears the working
 * columns. turnover computes one year's turnover of an account or its synthetic part through
 * LedgerRoutines::Obrat_uctu and formats it for display.
 */
#include "books_double/OsnovaListRules.h"

#include "books_double/LedgerRoutines.h"
#include "books_double/LedgerRules.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

const QStringList& OsnovaListRules::accountColumns() {
    // Each entry is "TABLE.COLUMN", and ZmenaID splits it at the dot. A column that holds accounts
    // but is missing from this list keeps the old id after a rename.
    static const QStringList columns{
        QStringLiteral("OSNOVA.ID"),
        QStringLiteral("DENIK.UCET_MD"),
        QStringLiteral("DENIK.UCET_DAL"),
        QStringLiteral("POM_DENIK.UCET_MD"),
        QStringLiteral("POM_DENIK.UCET_DAL"),
        QStringLiteral("DVZTAH.UCET_MD"),
        QStringLiteral("DVZTAH.UCET_DAL"),
        QStringLiteral("INTERNI_DOKLADY_DETAIL.UCET_MD"),
        QStringLiteral("INTERNI_DOKLADY_DETAIL.UCET_DAL"),
        QStringLiteral("POHYB.UCET_NAKLADY"),
        QStringLiteral("POHYB.UCET_VYNOSY"),
    };
    return columns;
}

namespace {

bool exists(db::Database& d, db::Transaction& tx, const QString& id) {
    db::Query q(d, tx);
    q.setSql(QStringLiteral("select count(*) from OSNOVA where ID = :ID"));
    q.setParam(QStringLiteral("ID"), id);
    q.execute();
    q.next();
    return q.value(0).toInt() > 0;
}

// The values of a column that read as the account: besides the full form, what was typed in
// a short one ("518", "5180000", "518.0" for 518.0000).
QStringList formsOf(db::Database& d, db::Transaction& tx, const QString& table,
                    const QString& column, const QString& id) {
    db::Query q(d, tx);
    // The query collects candidates by the three-character prefix of the trimmed value; the exact
    // filter is normaliseAccount in the loop. Example for 518.0000: "518", "5180000", "518.0" and
    // "518.0000" are kept, while "518.0001" is not.
    q.setSql(QStringLiteral("select distinct %2 from %1 where trim(%2) starting with :S")
                 .arg(table, column));
    q.setParam(QStringLiteral("S"), id.left(3));
    q.execute();
    QStringList forms;
    while (q.next()) {
        const QString value = q.value(0).toString();
        if (LedgerRules::normaliseAccount(value) == id) forms << value;
    }
    return forms;
}

}  // namespace

bool OsnovaListRules::ZmenaID(const QString& oldId, const QString& typedNewId, QString& message) {
    // The new id is normalised first, so "5180001" is accepted as "518.0001".
    const QString newId = LedgerRules::normaliseAccount(typedNewId);
    if (newId.isEmpty()) {
        message = QStringLiteral("Nové ID není zadáno...");
        return false;
    }
    // The length is checked before the mask so that a wrong length gets its own message.
    if (newId.size() != 8) {
        message = QStringLiteral("Délka nového ID je rozdílné od 8...");
        return false;
    }
    if (!LedgerRules::fitsAccountMask(newId)) {
        message = QStringLiteral("Chybný formát čísla účtu !!! 000.0000");
        return false;
    }
    // A row another user holds at this moment: the whole change is tried again a few times.
    for (int attempt = 1;; ++attempt) {
        db::Transaction tx(db_);
        try {
            tx.start();
            // Both existence checks run in the same transaction as the updates, so the checks and
            // the renames see one state of the data.
            if (!exists(db_, tx, oldId)) {
                message = QStringLiteral("Staré ID v databázi neexistuje...");
                tx.rollback();
                return false;
            }
            if (exists(db_, tx, newId)) {
                message = QStringLiteral(
                    "Nové ID již v databázi existovalo - změna nemohla být provedena !");
                tx.rollback();
                return false;
            }
            for (const QString& tc : accountColumns()) {
                const QString table = tc.section(u'.', 0, 0), column = tc.section(u'.', 1, 1);
                // Every stored form of the old id is replaced with the normalised new id, so the
                // short forms disappear after a rename.
                for (const QString& form : formsOf(db_, tx, table, column, oldId)) {
                    db::Query q(db_, tx);
                    q.setSql(QStringLiteral("update %1 set %2 = :NEW where %2 = :OLD")
                                 .arg(table, column));
                    q.setParams({{QStringLiteral("NEW"), newId}, {QStringLiteral("OLD"), form}});
                    q.execute();
                }
            }
            tx.commit();
            message = QStringLiteral("Změna úspěšně provedena...");
            return true;
        } catch (const db::Error& e) {
            // The transaction is rolled back before a retry, so the next attempt starts from a
            // fresh one.
            if (tx.isActive()) tx.rollback();
            if (e.isUpdateConflict() && attempt < 3) continue;
            message = e.message();
            return false;
        }
    }
}

void OsnovaListRules::resetOpeningBalances(const QStringList& ids) {
    db::UnitOfWork unit(db_);
    db::Query q(db_, unit.tx());
    const QString set = QStringLiteral(
        "update OSNOVA set POC_MD = 0, POC_DAL = 0, OBRAT_MD = 0, OBRAT_DAL = 0, PRED_MD = 0, "
        "PRED_DAL = 0, KONC_ZUSTATEK = 0");
    // An empty list clears these columns for every account. Otherwise the statement runs once for
    // each id, all in one unit of work committed together.
    if (ids.isEmpty()) {
        q.setSql(set);
        q.execute();
    } else {
        q.setSql(set + QStringLiteral(" where ID = :ID"));
        for (const QString& id : ids) {
            q.setParam(QStringLiteral("ID"), id);
            q.execute();
        }
    }
    unit.commit();
}

OsnovaListRules::TurnoverView OsnovaListRules::turnover(const QString& id, const QString& typ,
                                                        bool synthetic, int year) {
    TurnoverView v;
    // For the synthetic view the bare synthetic part is used as the prefix, so "518" covers every
    // analytic account of 518.
    const QString account = synthetic ? LedgerRules::synthetic(id) : id;
    v.caption = (synthetic ? QStringLiteral("Obrat účtu SYNTETICKÝ ")
                           : QStringLiteral("Obrat účtu ANALYTICKÝ ")) +
                account;
    db::Transaction tx(db_, db::TxKind::Report);
    // January 1 splits the before-period part from the period, and rows after December 31 are left
    // out. With reset true the view starts from zero.
    LedgerRoutines(db_, tx).Obrat_uctu(account, QDate(year, 1, 1), QDate(year, 12, 31), {}, {},
                                       true, v.t);
    tx.commit();
    v.psMd = LedgerRules::amountText(v.t.pocMd);
    v.psDal = LedgerRules::amountText(v.t.pocDal);
    v.pMd = LedgerRules::amountText(v.t.predMd);
    v.pDal = LedgerRules::amountText(v.t.predDal);
    v.oMd = LedgerRules::amountText(v.t.obratMd);
    v.oDal = LedgerRules::amountText(v.t.obratDal);
    // For TYP "P" or "V" the sign of balance() is reversed, so the balance of such an account is
    // shown with the opposite sign.
    const bool liability = typ == QStringLiteral("P") || typ == QStringLiteral("V");
    v.zust = LedgerRules::amountText(liability ? -v.t.balance() : v.t.balance());
    return v;
}
