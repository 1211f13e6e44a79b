/*
 * CarriedPayment writes the payment a carried-over document had received in the previous year. It
 * prepares three queries on the one transaction: the year check, the removal of the row and the
 * insert. write runs them in that order and then recomputes the document's payment state in
 * double-entry books.
 */
#include "documents/yeartransfer/CarriedPayment.h"

#include <utility>

#include "documents/payments/DocumentPaymentState.h"
#include "platform/db/Transaction.h"

CarriedPayment::CarriedPayment(db::Database& firm, db::Transaction& tx, QString voucher)
    : firm_(firm), tx_(tx), voucher_(std::move(voucher)), year_(firm, tx), remove_(firm, tx),
      insert_(firm, tx) {
    year_.setSql(QStringLiteral("select ROK from DOKLADY where STRED = :STRED and "
                                "DOKLAD_TYP = :TYP and CISLO_DOKLADU = :CISLO"));
    remove_.setSql(QStringLiteral("delete from ARCHIV_UHRAD where SYMBOL = :SYMBOL and "
                                  "STRED = :STRED and CISLO_DOKLADU = :VOUCHER"));
    // The key AIC is the highest one plus one, computed inside the insert; coalesce makes it 1 in
    // an empty table. Only KC and ZAKL0 carry the amount; the other bases and the VAT are 0.
    insert_.setSql(QStringLiteral(
        "insert into ARCHIV_UHRAD (AIC, DATUM, CISLO_DOKLADU, KC, ZAKL0, ZAKL5, DPH5, ZAKL22, "
        "DPH22, SYMBOL, STRED) values ((select coalesce(max(AIC), 0) + 1 from ARCHIV_UHRAD), "
        ":DATUM, :VOUCHER, :KC, :ZAKL0, 0, 0, 0, 0, :SYMBOL, :STRED)"));
}

// The result is false when the document has no row or its ROK differs from sourceYear. The query
// is closed so that it can be reused.
bool CarriedPayment::carried(const DocumentKey& document, int sourceYear) {
    year_.setParams({{QStringLiteral("STRED"), document.stred},
                     {QStringLiteral("TYP"), document.kind},
                     {QStringLiteral("CISLO"), document.number}});
    year_.execute();
    const bool found = year_.next() && int(year_.value(0).toInt()) == sourceYear;
    year_.close();
    return found;
}

void CarriedPayment::write(const DocumentKey& document, int sourceYear, const Decimal& paid,
                           const QDate& date) {
    // A document that was not carried gets no row, and its payment state is not recomputed.
    if (!carried(document, sourceYear)) return;
    const QString symbol = DocumentPaymentState::symbol(document.kind, document.number);
    remove_.setParams({{QStringLiteral("SYMBOL"), symbol},
                       {QStringLiteral("STRED"), document.stred},
                       {QStringLiteral("VOUCHER"), voucher_}});
    // The old row is always removed first, so a repeated transfer replaces it, and a zero paid
    // amount leaves no row at all.
    remove_.execute();
    if (!paid.isZero()) {
        // The archive holds payments as the journal does: a received invoice's payment and a
        // credit note's refund go out.
        const Decimal amount = DocumentPaymentState::turnsSign(document.kind) ? -paid : paid;
        insert_.setParams({{QStringLiteral("DATUM"), date},
                           {QStringLiteral("VOUCHER"), voucher_},
                           {QStringLiteral("KC"), amount},
                           {QStringLiteral("ZAKL0"), amount},
                           {QStringLiteral("SYMBOL"), symbol},
                           {QStringLiteral("STRED"), document.stred}});
        insert_.execute();
    }
    DocumentPaymentState(firm_, tx_, DocumentPaymentState::Books::DoubleEntry)
        .update(document.stred, document.kind, document.number);
}
