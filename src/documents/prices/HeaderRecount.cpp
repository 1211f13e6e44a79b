/*
 * Recomputes the stored summary amounts of one document header from its lines and writes them
 * back. The header's VAT rate set and VAT date choose the rates, and DocumentLines sums the lines
 * by rate. RoundDocumentTotals then rounds those sums by the step given at construction, and the
 * payment state is refreshed last. All queries run in the transaction passed in, and nothing is
 * committed here.
 */
#include "documents/prices/HeaderRecount.h"

#include <QStringList>

#include "documents/DocumentKinds.h"
#include "documents/DocumentLines.h"
#include "documents/DocumentRates.h"
#include "documents/DocumentTotals.h"
#include "documents/payments/DocumentPaymentState.h"
#include "platform/db/Query.h"

HeaderRecount::HeaderRecount(db::Database& firm, db::Transaction& tx, DialogService& dialogs,
                             Tobj_dph& rates, const QString& centre, Decimal roundingStep)
    : db_(firm), tx_(tx), dialogs_(dialogs), rates_(rates), centre_(centre), step_(roundingStep) {}

bool HeaderRecount::recount(const QString& kind, const QString& number) {
    db::Query header(db_, tx_);
    header.setSql(QStringLiteral("select SAZBY_DPH, DATUM_DPH from DOKLADY") + kWhereDocument);
    header.setParams({{QStringLiteral("KIND"), KindCode(kind)},
                      {QStringLiteral("CISLO"), number},
                      {QStringLiteral("STRED"), centre_}});
    header.execute();
    // An unknown kind, number or cost centre returns false before anything is read from the lines
    // or written.
    if (!header.next()) return false;
    const DocumentRates rates =
        DocumentRates::ofDocument(header.value(0).trimmed(), header.value(1).toDate(), rates_);
    // The header cursor is closed before the line pass and the update run their own queries in the
    // same transaction.
    header.close();
    const VatSums sums =
        DocumentLines(db_, tx_, dialogs_, centre_).KontrolaSazebDPH_A(kind, number, rates);
    // The rounding gets true as its last argument only for documents whose kind code is MAL.
    const DocumentTotals totals = RoundDocumentTotals(sums, step_, KindCode(kind) == u"MAL");

    const QStringList columns = TotalsColumns();
    const QList<Decimal> values = TotalsValues(totals);
    QStringList sets;
    // Columns and values are paired by index alone: column i is set from parameter Vi.
    // TotalsColumns and TotalsValues must therefore list the same columns in the same order.
    for (int i = 0; i < columns.size(); ++i)
        sets << columns.at(i) + QStringLiteral(" = :V%1").arg(i);
    db::Query update(db_, tx_);
    update.setSql(QStringLiteral("update DOKLADY set ") + sets.join(u',') + kWhereDocument);
    for (int i = 0; i < values.size(); ++i)
        update.setParam(QStringLiteral("V%1").arg(i), values.at(i));
    update.setParams({{QStringLiteral("KIND"), KindCode(kind)},
                      {QStringLiteral("CISLO"), number},
                      {QStringLiteral("STRED"), centre_}});
    update.execute();
    // Runs only once the header holds the new totals, still in the caller's transaction.
    DocumentPaymentState::updateSaved(db_, tx_, {centre_, KindCode(kind), number});
    return true;
}
