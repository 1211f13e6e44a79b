#pragma once

#include <QString>
#include <QStringView>

#include <optional>

#include "platform/decimal/Decimal.h"

// A sum typed into the calculator, worked out exactly: numbers as Decimal::parse reads them
// (decimal comma or point), + - * / (also − × ÷), brackets, a sign before a number; products
// and quotients before sums, left to right; blanks are ignored. Quotients are carried as
// exact fractions ("1/3*3" is 1, as a desk calculator shows it) and only the result is
// rounded, half away from zero, to the decimals of the field it is for. A fraction grown too
// long to carry (seven factors of 1,000001) goes on rounded to 30 significant digits.
class DecimalExpression {
public:
    struct Result {
        std::optional<Decimal> value;
        QString error;  // why there is no value: "Dělení nulou", ...
    };
    // A number or result too large to hold: "Číslo je příliš velké".
    static Result evaluate(QStringView text, int decimals = Decimal::kScale);
};
