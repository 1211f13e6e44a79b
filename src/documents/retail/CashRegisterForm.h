#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "platform/decimal/Decimal.h"

// Filling the plain-text forms of the cash register: "#" codes in a form stand for values.
// Pure functions; reading the values and writing the result is CashRegisterFiles' work.
//
// The walk over the form keeps what printed forms rely on: the last line of a form is never
// filled, nor is the line right after the items marker "#&"; inserted item lines are not
// searched again; a value put in by one code is still searched for the codes after it.
namespace CashRegisterForm {

struct ReceiptHeader {
    QString number;
    QString dateText;  // DATUM_DPH as d.M.yyyy
    QString payment, name, street, zip, town, ico, dic;
    Decimal total, zakl0, zakl5, zakl22, dph5, dph22;
};

struct ReceiptLine {
    QString text;
    QString ksText;    // KS as stored
    QString rateText;  // SAZBA_DPH as stored
    Decimal ks, unitPrice, total, withVat;
};

struct ClosingValues {
    QString number, date, lastSale, cash, card, payments, opening, bank, handedOver, balance,
        issuedBy;
};

// An amount right-aligned in 10 characters with "." and two decimals.
QString Amount(Decimal value);
// The codes "#ESC", "#FF", "#CR" as their control characters.
QString& ReplaceControlCodes(QString& line);
// One item line from its template (`specline2`); a line with KS 0 shows 0.00 as unit price.
QString ItemLine(const QString& itemTemplate, const ReceiptLine& line);
QStringList FillReceipt(const QStringList& form, const ReceiptHeader& header,
                        const std::vector<ReceiptLine>& lines, const QString& itemTemplate);
QStringList FillClosing(const QStringList& form, const ClosingValues& values);

}  // namespace CashRegisterForm
