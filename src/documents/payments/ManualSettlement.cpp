/*
 * Marks a document as paid. A retail sale gets its total copied into its paid amount. Any other
 * document gets an archive payment row for whatever is still open, and then its payment state is
 * recomputed from all of its payments.
 */
#include "documents/payments/ManualSettlement.h"

#include "documents/DocumentKinds.h"
#include "documents/payments/DocumentPaymentState.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "platform/decimal/Decimal.h"

namespace {

void bindKey(db::Query& q, const DocumentKey& key) {
    q.setParams({{QStringLiteral("STRED"), key.stred},
                 {QStringLiteral("KIND"), KindCode(key.kind)},
                 {QStringLiteral("CISLO"), key.number}});
}

}  // namespace

bool ManualSettlement::settle(const DocumentKey& key, const QDate& day) {
    const QString kind = KindCode(key.kind);
    // Retail sales skip the archive row and the recomputation; the result is false when no
    // document matched the key.
    if (kind == QLatin1String("MAL")) {
        db::Query q(firm_, tx_);
        q.setSql(QStringLiteral("update DOKLADY set UHRAZENO_KC = CELKEMKC") + kWhereDocument);
        bindKey(q, key);
        q.execute();
        return q.rowsAffected() > 0;
    }
    db::Query total(firm_, tx_);
    total.setSql(QStringLiteral("select coalesce(CELKEMKC, 0) from DOKLADY") + kWhereDocument);
    bindKey(total, key);
    total.execute();
    // A null total counts as zero; no row means the document does not exist and nothing is
    // written.
    if (!total.next()) return false;
    const Decimal owed = total.value(0).toDecimal();
    total.close();

    DocumentPaymentState state(firm_, tx_, DocumentPaymentState::firmBooks());
    const DocumentPaymentState::Paid paid =
        state.payments(key.stred, kind, key.number).value(key.number);
    // Example: a total of 1000 with 400 paid inserts 600. A document with no payment row gets one
    // even when nothing is open, so a zero total becomes settled by a zero row.
    if (!paid.settled || !DocumentPaymentState::isComplete(paid.amount, owed)) {
        // The archive holds payments as the journal does: a received invoice's payment and a
        // credit note's refund go out.
        const Decimal open = owed - paid.amount;
        insertRow(key, day, DocumentPaymentState::turnsSign(kind) ? -open : open);
    }
    // Recomputes the paid amount, date and completeness from every payment, the new row included,
    // within the caller's transaction.
    state.update(key.stred, kind, key.number);
    return true;
}

void ManualSettlement::insertRow(const DocumentKey& key, const QDate& day, const Decimal& amount) {
    // Another workstation may take the next AIC meanwhile: the one after it is taken then.
    for (int attempt = 1;; ++attempt) {
        db::Savepoint savepoint(firm_, tx_, QStringLiteral("MANUAL_SETTLEMENT"));
        try {
            db::Query q(firm_, tx_);
            q.setSql(QStringLiteral(
                "insert into ARCHIV_UHRAD (AIC, DATUM, CISLO_DOKLADU, KC, ZAKL0, ZAKL5, DPH5, "
                "ZAKL22, DPH22, SYMBOL, STRED) values ((select coalesce(max(AIC), 0) + 1 from "
                "ARCHIV_UHRAD), :DATUM, :VOUCHER, :KC, :KC, 0, 0, 0, 0, :SYMBOL, :STRED)"));
            q.setParams({{QStringLiteral("DATUM"), day},
                         {QStringLiteral("VOUCHER"), voucher()},
                         {QStringLiteral("KC"), amount},
                         {QStringLiteral("SYMBOL"),
                          DocumentPaymentState::symbol(key.kind, key.number)},
                         {QStringLiteral("STRED"), key.stred}});
            q.execute();
            savepoint.release();
            return;
        } catch (const db::Error& e) {
            savepoint.rollback();
            // A unique violation or update conflict is retried up to five attempts; any other
            // error, or the fifth failure, propagates.
            if (attempt >= 5 || !(e.isUniqueViolation() || e.isUpdateConflict())) throw;
        }
    }
}
