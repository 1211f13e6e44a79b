#pragma once

#include <QString>

#include "platform/decimal/Decimal.h"

// The change calculator after a cash payment: the cash to pay is the document's amount less
// the part paid by card, and what the customer hands over gives the change or what is missing.
class ChangeCalculator {
public:
    static Decimal cashToPay(Decimal amount, Decimal card) { return amount - card; }
    struct Result {
        QString label;  // "Vrátit zákazníkovi" / "Zbývá doplatit"
        QString value;  // the amount, "CHYBA" for a text that is no number, empty when nothing was
                        // typed
        bool red = false;
    };
    static Result evaluate(Decimal cashToPay, const QString& paid);
    // The keys the paid field accepts: digits, "," and backspace.
    static bool acceptsKey(QChar c) { return c.isDigit() || c == u',' || c == u'\b'; }
    // The amounts shown, as money: 1 210,00.
    static QString text(Decimal amount);
    // The card part as it is taken off the amount: "-210,00", and "-0" when nothing is paid by
    // card.
    static QString cardText(Decimal card) {
        return card.isZero() ? QStringLiteral("-0") : text(-card);
    }
    static QString returnLabel() { return QStringLiteral("Vrátit zákazníkovi"); }
    static QString missingLabel() { return QStringLiteral("Zbývá doplatit"); }
};
