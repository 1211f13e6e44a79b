/*
 * Keeps exact decimals by name in a std::map; an absent name reads as 0. A mask with no "%"
 * matches only its exact name. Otherwise every "%" is removed and names are matched by prefix, so
 * "id_ks_%" selects "id_ks_5" and "%" selects every name.
 */
#include "documents/statistics/NamedValues.h"

bool NamedValues::matches(const QString& name, const QString& mask) {
    if (!mask.contains(u'%')) return name == mask;
    return name.startsWith(QString(mask).remove(u'%'));
}

Decimal NamedValues::HodnotaCislo(const QString& name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? Decimal() : it->second;
}

void NamedValues::NastavHodnotu(const QString& name, Decimal value) { values_[name] = value; }

// operator[] creates a missing name with Decimal(), the same value HodnotaCislo reports for absent
// names, and then adds to it.
void NamedValues::PrictiHodnotu(const QString& name, Decimal value) { values_[name] += value; }

void NamedValues::PrictiHodnoty(const QString& mask, const NamedValues& source) {
    for (const auto& [name, value] : source.values_)
        if (matches(name, mask)) PrictiHodnotu(name, value);
}

void NamedValues::SmazHodnoty(const QString& mask) {
    std::erase_if(values_, [&](const auto& entry) { return matches(entry.first, mask); });
}
