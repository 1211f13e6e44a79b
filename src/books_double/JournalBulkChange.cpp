/*
 * Applies one bulk change to the marked rows of the journal or of one user's proposals, as a
 * single unit of work. apply copies the change and drops any account equal to the placeholder. It
 * then builds one update statement that sets only the columns present and runs it once per AIC
 * inside a transaction, adding up the affected rows. On an update conflict the whole unit is
 * rolled back and retried, up to three attempts. Any other error, or a third conflict, reaches the
 * caller.
 */
#include "books_double/JournalBulkChange.h"

#include <chrono>
#include <thread>

#include "books_double/LedgerRules.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

int JournalBulkChange::apply(db::Database& firm, Table table, const QList<int>& aics,
                             const QString& user) const {
    // The copy lets a const object drop its placeholder accounts without changing the caller's
    // change.
    JournalBulkChange c = *this;
    // A placeholder is no account to change to.
    if (c.ucetMd && *c.ucetMd == LedgerRules::missingAccount()) c.ucetMd.reset();
    if (c.ucetDal && *c.ucetDal == LedgerRules::missingAccount()) c.ucetDal.reset();
    // Dropping placeholders can leave nothing to set, which would give an update with an empty set
    // list; such a change, like an empty AIC list, writes nothing and returns 0.
    if (c.isEmpty() || aics.isEmpty()) return 0;
    const bool proposals = table == Table::Proposals;
    QString sql = proposals ? QStringLiteral("update POM_DENIK set ") : QStringLiteral("update DENIK set ");
    QStringList sets;
    if (c.datum) sets << QStringLiteral("DATUM = :D");
    // The iif leaves a row whose debit account is the placeholder as it is. With :MD "501.0100", a
    // row holding "000.0000" keeps it, while a row holding "518.0000" becomes "501.0100"; UCET_DAL
    // below works the same way.
    if (c.ucetMd) sets << QStringLiteral("UCET_MD = iif(UCET_MD = :P, UCET_MD, :MD)");
    if (c.ucetDal) sets << QStringLiteral("UCET_DAL = iif(UCET_DAL = :P, UCET_DAL, :DAL)");
    if (c.stred) sets << QStringLiteral("STRED = :S");
    if (c.zakazka) sets << QStringLiteral("ZAKAZKA = :Z");
    sql += sets.join(QStringLiteral(", ")) + QStringLiteral(" where AIC = :AIC");
    // Proposals belong to a user, so the extra condition confines the update to the user's own
    // rows; another user's AIC matches nothing and adds 0.
    if (proposals) sql += QStringLiteral(" and ID_UZIVATEL = :U");
    // Attempts 1 and 2 retry on a conflict; a conflict on attempt 3 is rethrown.
    for (int attempt = 1;; ++attempt) {
        db::Transaction tx(firm);
        try {
            tx.start();
            db::Query q(firm, tx);
            q.setSql(sql);
            int changed = 0;
            for (int aic : aics) {
                q.setParam(QStringLiteral("AIC"), aic);
                if (proposals) q.setParam(QStringLiteral("U"), user);
                if (c.datum) q.setParam(QStringLiteral("D"), *c.datum);
                if (c.ucetMd || c.ucetDal) q.setParam(QStringLiteral("P"), LedgerRules::missingAccount());
                if (c.ucetMd) q.setParam(QStringLiteral("MD"), *c.ucetMd);
                if (c.ucetDal) q.setParam(QStringLiteral("DAL"), *c.ucetDal);
                if (c.stred) q.setParam(QStringLiteral("S"), *c.stred);
                if (c.zakazka)
                    q.setParam(QStringLiteral("Z"), c.zakazka->isEmpty() ? db::Value() : db::Value(*c.zakazka));
                q.execute();
                // Only rows that still match the AIC (and, for proposals, the user) are counted,
                // so a row deleted meanwhile adds 0 to the result.
                changed += int(q.rowsAffected());
            }
            tx.commit();
            return changed;
        } catch (const db::Error& e) {
            // Rolling back discards the rows already updated in this attempt, so a retry starts
            // with nothing changed and the count starts again from 0.
            if (tx.isActive()) tx.rollback();
            if (!e.isUpdateConflict() || attempt >= 3) throw;
            // The wait grows with the attempt: 200 ms after the first conflict, 400 ms after the
            // second.
            std::this_thread::sleep_for(std::chrono::milliseconds(200 * attempt));
        }
    }
}
