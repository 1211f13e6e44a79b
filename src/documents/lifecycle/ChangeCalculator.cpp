/*
 * Turns the cash still to pay and the typed amount into a label, a value and a red flag for the
 * change display.
 */
#include "documents/lifecycle/ChangeCalculator.h"

#include "core/text/Strings.h"

QString ChangeCalculator::text(Decimal amount) { return FormatMoney(amount); }

ChangeCalculator::Result ChangeCalculator::evaluate(Decimal cashToPay, const QString& paid) {
    if (paid.isEmpty()) return {missingLabel(), {}, false};
    const auto handed = Decimal::parse(paid);
    if (!handed) return {missingLabel(), QStringLiteral("CHYBA"), false};
    const Decimal x = *handed - cashToPay;
    // Example: 100 to pay and "80" handed gives x = -20, so 20 is shown as still missing, in red.
    if (x.isNegative()) return {missingLabel(), text(-x), true};
    return {returnLabel(), text(x), false};
}
