// What the bank statement targets share: the reader fed the input one format's way, and the
// check every statement that passes its own check must meet: the balances of each header agree
// with its items counted in its turnovers (else the run ends with abort).
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "money/statements/Tobj_bank_vypisy.h"

namespace fuzz {

// `read` loads the bytes into the reader and decodes them as its format.
template <typename Read>
int bankStatement(const uint8_t* data, size_t size, Read&& read) {
    Tobj_bank_vypisy r;
    read(r, bytes(data, size));
    if (!r.vypis_ok()) return 0;
    for (std::size_t k = 0; k < r.hlavicky().size(); ++k) {
        Decimal sum;
        for (const auto& p : r.polozky())
            if (p.hlavicka == int(k) && p.counted) sum += p.castka;
        const auto& h = r.hlavicky()[k];
        if (h.stav_1 + sum != h.stav_k) std::abort();
    }
    return 0;
}

}  // namespace fuzz
