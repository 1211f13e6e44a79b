#pragma once

#include <QString>
#include <QStringView>

#include <optional>

#include "platform/decimal/Decimal.h"

// A sum typed into the calculator, worked out exactly: numbers as Decimal::parse reads them
// (decimal comma or point), + - * / (also − × ÷), brackets, a sign before a number; products
// and quotients before sums, left to right; blanks are ignored.
class DecimalExpression {
public:
    struct Result {
        std::optional<Decimal> value;
        QString error;  // why there is no value: "Dělení nulou", ...
    };
    static Result evaluate(QStringView text);
};
