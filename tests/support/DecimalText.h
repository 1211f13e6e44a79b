#pragma once

#include <QString>

#include "platform/decimal/Decimal.h"

// A decimal a test writes as text ("12.50"); the text is trusted to be a number.
inline Decimal dec(const char* text) { return *Decimal::parse(QString::fromUtf8(text)); }
