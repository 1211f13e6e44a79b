/*
 * Holds the nine amounts as editable texts and parses them only when needed. setText() stores a
 * text and calls recount(), which rewrites only the sum fields that depend on it. values() parses
 * all nine and builds the totals only when each one reads as a number.
 */
#include "documents/AmountChanges.h"

AmountChanges::AmountChanges(const DocumentTotals& proposed) {
    const QList<Decimal> v = TotalsValues(proposed);
    for (int i = 0; i < FieldCount; ++i) texts_[i] = format(v.at(i));
}

QString AmountChanges::format(Decimal value) { return value.toString(-1, u','); }

Decimal AmountChanges::number(Field f) const {
    return Decimal::parse(texts_[f].trimmed()).value_or(Decimal(0));
}

void AmountChanges::setText(Field f, const QString& text) {
    texts_[f] = text;
    recount(f);
}

void AmountChanges::enter(Field f) { texts_[f].remove(u' '); }

// Changing Z5 rewrites CBez and then CKc from the new CBez. Changing Zaok rewrites only CKc.
// Typing into CKc, CBez or CDph rewrites nothing.
void AmountChanges::recount(Field changed) {
    if (changed == Z0 || changed == Z5 || changed == Z22)
        texts_[CBez] = format(number(Z0) + number(Z5) + number(Z22));
    if (changed == Dph5 || changed == Dph22) texts_[CDph] = format(number(Dph5) + number(Dph22));
    if (changed != CKc && changed != CBez && changed != CDph)
        texts_[CKc] = format(number(CBez) + number(CDph) + number(Zaok));
}

std::optional<DocumentTotals> AmountChanges::values(Field* badField) const {
    QList<Decimal> v;
    for (int i = 0; i < FieldCount; ++i) {
        const QString text = texts_[i].trimmed();
        const auto value = text.isEmpty() ? std::optional<Decimal>(0) : Decimal::parse(text);
        if (!value) {
            if (badField) *badField = Field(i);
            return std::nullopt;
        }
        v << *value;
    }
    return TotalsFromValues(v);
}
