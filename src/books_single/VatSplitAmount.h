#pragma once

#include <QString>

#include <optional>

#include "platform/decimal/Decimal.h"

// The amount typed beside the VAT rate buttons of a journal row or a cash document: empty is 0
// (the row's own amount is split), a text that is no amount is nothing - the window then names
// the field and changes nothing.
class VatSplitAmount {
public:
    static std::optional<Decimal> read(const QString& text);
    static QString refusal(const QString& text);
};
