/*
 * Saves and deletes rows of ARCHIV_UHRAD inside savepoints of the shared transaction. After each
 * change it updates, through DocumentPaymentState, the documents named by the affected rows, then
 * commits retaining. The documents are identified by centre and symbol pairs, taken from before
 * and after an edit or from the rows a delete removes. save retries a new row under a fresh key
 * when the key clashes. afterRowsReplaced recomputes every centre listed in DOKLADY and leaves the
 * commit to the caller.
 */
#include "books_single/PaymentArchive.h"

#include "core/dbhelpers/DB_Support.h"
#include "documents/payments/DocumentPaymentState.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "shell/list/EditedRowValues.h"

namespace {

// Gives the row's trimmed centre and symbol, the same shape as `former`, so updateSources gets
// both the old and the new document of an edited row.
std::pair<QString, QString> sourceOf(const db::Dataset& row) {
    return {row.field(QStringLiteral("STRED")).trimmed(),
            row.field(QStringLiteral("SYMBOL")).trimmed()};
}

}  // namespace

bool PaymentArchive::save(db::Dataset& row, const std::pair<QString, QString>& former) {
    const bool inserting = row.state() == db::DatasetState::Insert;
    // The row's values are taken once before any attempt, so that a failed post that left the
    // dataset in browse state can be put back and posted again.
    const EditedRowValues typed(row);
    // Each attempt reads LastAIC again. If another workstation took the key meanwhile, the next
    // attempt gets the key after it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        db::Savepoint sp(firm_, tx_, QStringLiteral("ARCHIV_UHRAD_SAVE"));
        try {
            if (inserting)
                row.setField(QStringLiteral("AIC"),
                             LastAIC(firm_, tx_, QStringLiteral("ARCHIV_UHRAD")) + 1);
            row.post();
            DocumentPaymentState(firm_, tx_, DocumentPaymentState::firmBooks())
                .updateSources({former, sourceOf(row)});
            sp.release();
            tx_.commitRetaining();
            return true;
        } catch (const db::Error& e) {
            // Undoes this attempt's post and payment update together, so no half-saved row or paid
            // amount stays behind.
            sp.rollback();
            if (row.state() == db::DatasetState::Browse) typed.restore(row);
            // Only inserts retry, and only on a unique violation or an update conflict. Edits and
            // every other error go to the caller.
            if (!inserting || !(e.isUniqueViolation() || e.isUpdateConflict())) throw;
        }
    }
    return false;
}

int PaymentArchive::remove(const QList<qint64>& aics) {
    int deleted = 0;
    db::Savepoint::retryOnConflict(firm_, tx_, QStringLiteral("ARCHIV_UHRAD_DELETE"), [&] {
        // Reset because retryOnConflict can run the body again. Without this, deletions from a
        // failed run would be counted twice.
        deleted = 0;
        QList<std::pair<QString, QString>> sources;
        db::Query read(firm_, tx_);
        read.setSql(QStringLiteral("select STRED, SYMBOL from ARCHIV_UHRAD where AIC = :AIC"));
        db::Query del(firm_, tx_);
        del.setSql(QStringLiteral("delete from ARCHIV_UHRAD where AIC = :AIC"));
        for (const qint64 aic : aics) {
            read.setParam(QStringLiteral("AIC"), aic);
            read.execute();
            // An AIC with no row, for example one already deleted elsewhere, is skipped and not
            // counted.
            if (!read.next()) continue;
            sources.append({read.value(0).trimmed(), read.value(1).trimmed()});
            read.close();
            del.setParam(QStringLiteral("AIC"), aic);
            del.execute();
            ++deleted;
        }
        // One update after all the deletes, so each document is set from the payments that remain.
        DocumentPaymentState(firm_, tx_, DocumentPaymentState::firmBooks()).updateSources(sources);
    });
    tx_.commitRetaining();
    return deleted;
}

void PaymentArchive::afterRowsReplaced() {
    QStringList centres;
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral("select distinct STRED from DOKLADY"));
    q.execute();
    while (q.next()) centres << q.value(0).trimmed();
    q.close();
    // The centres are gathered and the query is closed before the updates run their own
    // statements.
    for (const QString& centre : centres) DocumentPaymentState::updateCentre(firm_, tx_, centre);
}
