/*
 * Fills plain-text cash register forms by text substitution. Each form line first gets its control
 * codes, then every code of the receipt or closing table in table order. On a receipt, the marker
 * line is replaced by two lines per item: the item's text and its line built from the item
 * template.
 */
#include "documents/retail/CashRegisterForm.h"

#include <utility>

#include "core/text/Strings.h"

namespace CashRegisterForm {

namespace {

using Codes = std::vector<std::pair<QString, QString>>;

QString& replaceCodes(QString& line, const Codes& codes) {
    // Codes are replaced one after another in the given order, each over the whole line.
    for (const auto& [code, value] : codes) ReplaceAll(line, code, value);
    return line;
}

Codes receiptCodes(const ReceiptHeader& h) {
    return {{QStringLiteral("#I"), h.number},
            {QStringLiteral("#3"), h.dateText},
            {QStringLiteral("#Z"), h.payment},
            {QStringLiteral("#D"), h.name},
            {QStringLiteral("#U"), h.street},
            {QStringLiteral("#P"), h.zip},
            {QStringLiteral("#M"), h.town},
            {QStringLiteral("#Y"), h.ico},
            {QStringLiteral("#?"), h.dic},
            {QStringLiteral("#C"), Amount(h.total)},
            {QStringLiteral("#4"), Amount(h.zakl0)},
            {QStringLiteral("#5"), Amount(h.zakl5)},
            {QStringLiteral("#9"), Amount(h.zakl22)},
            {QStringLiteral("#."), Amount(h.dph5)},
            {QStringLiteral("#:"), Amount(h.dph22)}};
}

Codes closingCodes(const ClosingValues& v) {
    return {{QStringLiteral("#I"), v.number},     {QStringLiteral("#D"), v.date},
            {QStringLiteral("#L"), v.lastSale},   {QStringLiteral("#H"), v.cash},
            {QStringLiteral("#K"), v.card},       {QStringLiteral("#U"), v.payments},
            {QStringLiteral("#0"), v.opening},    {QStringLiteral("#1"), v.bank},
            {QStringLiteral("#2"), v.handedOver}, {QStringLiteral("#3"), v.balance},
            {QStringLiteral("#J"), v.issuedBy}};
}

}  // namespace

QString Amount(Decimal value) { return FloatToStrWD(value, 10, 2); }

QString& ReplaceControlCodes(QString& line) {
    // FillReceipt runs these before the value codes, so #CR becomes a carriage return rather than
    // the #C total followed by R.
    ReplaceAll(line, u"#ESC", QString(QChar(27)));
    ReplaceAll(line, u"#FF", QString(QChar(12)));
    return ReplaceAll(line, u"#CR", QString(QChar(13)));
}

QString ItemLine(const QString& itemTemplate, const ReceiptLine& line) {
    // The unit price with VAT is CENA_S_DPH / KS, e.g. 121 / 2 gives 60.50; a zero KS skips the
    // division.
    const Decimal unitWithVat = line.ks.isZero() ? Decimal() : line.withVat / line.ks;
    QString out = itemTemplate;
    // The template gets no control-code pass, and only these six codes are replaced in it; #j and
    // #c differ from #J and #C by case.
    return replaceCodes(out, {{QStringLiteral("#K"), PadLeftBlanks(line.ksText, 10)},
                              {QStringLiteral("#J"), Amount(line.unitPrice)},
                              {QStringLiteral("#C"), Amount(line.total)},
                              {QStringLiteral("#D"), PadLeftBlanks(line.rateText, 2) + u'%'},
                              {QStringLiteral("#j"), Amount(unitWithVat)},
                              {QStringLiteral("#c"), Amount(line.withVat)}});
}

QStringList FillReceipt(const QStringList& form, const ReceiptHeader& header,
                        const std::vector<ReceiptLine>& lines, const QString& itemTemplate) {
    QStringList out = form;
    const Codes codes = receiptCodes(header);
    // The bound is re-read after each insertion, so the form's last line stays out of reach
    // however many items are added.
    for (qsizetype i = 0; i < out.size() - 1; ++i) {
        replaceCodes(ReplaceControlCodes(out[i]), codes);
        if (out[i] != u"#&") continue;
        // The items take the marker's place. i ends on the form line that followed the marker, and
        // the loop's ++i steps over it.
        out.removeAt(i);
        for (const ReceiptLine& line : lines) {
            out.insert(i++, line.text);
            out.insert(i++, ItemLine(itemTemplate, line));
        }
    }
    return out;
}

QStringList FillClosing(const QStringList& form, const ClosingValues& values) {
    QStringList out = form;
    const Codes codes = closingCodes(values);
    // Every line but the last gets its control codes and then the closing codes; there is no item
    // marker here.
    for (qsizetype i = 0; i < out.size() - 1; ++i) replaceCodes(ReplaceControlCodes(out[i]), codes);
    return out;
}

}  // namespace CashRegisterForm
