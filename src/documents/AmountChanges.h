#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "documents/DocumentTotals.h"

// The rules of the amount-correction dialog "Změny částek u dokladu": nine new values as
// texts, the sums kept up to date as the user types, and the values taken only when every
// one of them is a number.
class AmountChanges {
public:
    // The fields in the order of the header's columns (TotalsColumns()).
    enum Field { Z0, Z5, Z22, Dph5, Dph22, CBez, CDph, CKc, Zaok, FieldCount };

    explicit AmountChanges(const DocumentTotals& proposed);

    const QString& text(Field f) const { return texts_[f]; }
    // Sets a field the user typed and recomputes what depends on it: a base gives the net
    // total, a tax the tax total, and either (or the rounding) the amount to pay. Unreadable
    // texts count as 0 in these sums.
    void setText(Field f, const QString& text);
    // A field being entered loses its blanks ("1 234" -> "1234").
    void enter(Field f);

    // All nine values when every text is a number (an empty one is 0); otherwise nothing, and
    // `badField` names the first field that is not. Nothing is written before all are known.
    std::optional<DocumentTotals> values(Field* badField = nullptr) const;

    static QString format(Decimal value);

private:
    Decimal number(Field f) const;
    void recount(Field changed);

    QString texts_[FieldCount];
};
