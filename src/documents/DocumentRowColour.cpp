/*
 * Picks the text colour of a document list row by the kind's RowColourRule; unknown kinds and the
 * None rule give black.
 */
#include "documents/DocumentRowColour.h"

#include "documents/DocumentKinds.h"

namespace {

RowTextColour paymentColour(const DocumentRowState& row) {
    // d is paid minus total: within `thousandth` either way is black, within 1 blue, beyond that
    // green when overpaid and red when underpaid (total 100, paid 40 gives red).
    const Decimal d = row.uhrazenoKc - row.celkemKc;
    const Decimal thousandth = Decimal::fromRaw(1000);
    if (d.abs() <= thousandth) return RowTextColour::Black;
    if (d.abs() <= Decimal(1)) return RowTextColour::Blue;
    return d > Decimal(0) ? RowTextColour::Green : RowTextColour::Red;
}

}  // namespace

RowTextColour DocumentRowColour(const QString& kind, const DocumentRowState& row,
                                const QString& centre) {
    const DocumentKind* k = FindDocumentKind(kind);
    if (!k) return RowTextColour::Black;
    switch (k->colours) {
        case RowColourRule::PaymentState:
            return paymentColour(row);
        case RowColourRule::ClosedUnpaid:
            // An unpaid retail sale is red even when closed; a fully paid one is blue when closed,
            // else black.
            if (row.kompletneUhrazeno.trimmed() != QStringLiteral("T")) return RowTextColour::Red;
            return row.uzavreno.trimmed() == QStringLiteral("T") ? RowTextColour::Blue
                                                                 : RowTextColour::Black;
        case RowColourRule::PartnerOwnCentre:
            // Both sides are trimmed, so a padded FIRMA_ID still matches the centre.
            return row.firmaId.trimmed() == centre.trimmed() ? RowTextColour::Red
                                                             : RowTextColour::Black;
        case RowColourRule::None:
            break;
    }
    return RowTextColour::Black;
}
