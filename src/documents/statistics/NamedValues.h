#pragma once

#include <QString>

#include <map>

#include "platform/decimal/Decimal.h"

// Named sums of a statistics run ("pocet_ks", "id_ks_" + item ...), exact decimals by name.
// A mask ending in "%" (any "%" in it) stands for every name beginning with the rest.
class NamedValues {
public:
    Decimal HodnotaCislo(const QString& name) const;  // 0 when absent
    void NastavHodnotu(const QString& name, Decimal value);
    void PrictiHodnotu(const QString& name, Decimal value);
    // Adds the source's values of the names the mask selects, each under its own name.
    void PrictiHodnoty(const QString& mask, const NamedValues& source);
    void SmazHodnoty(const QString& mask);
    void VyprazdniHodnoty() { values_.clear(); }
    const std::map<QString, Decimal>& values() const { return values_; }

private:
    static bool matches(const QString& name, const QString& mask);
    std::map<QString, Decimal> values_;
};
