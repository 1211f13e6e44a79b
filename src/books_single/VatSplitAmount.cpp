/*
 * Reads the amount typed for the VAT split, treating blank text as zero and parsing anything else.
 * Builds the refusal message that quotes the trimmed text.
 */
#include "books_single/VatSplitAmount.h"

std::optional<Decimal> VatSplitAmount::read(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return Decimal();
    return Decimal::parse(t);
}

QString VatSplitAmount::refusal(const QString& text) {
    return QStringLiteral("Pole \"Částka\" u sazeb DPH neobsahuje částku (\"%1\") - rozpis DPH "
                          "zůstává beze změny.")
        .arg(text.trimmed());
}
