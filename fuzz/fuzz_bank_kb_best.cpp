// Feeds any bytes to the bank-statement reader as a KB BEST statement. Anything may be refused;
// nothing may crash, hang or read out of bounds, and a statement that passes its check has
// balances that agree with its items.
#include <cstdlib>

#include "FuzzSupport.h"
#include "money/statements/Tobj_bank_vypisy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzz::bytes(data, size);
    Tobj_bank_vypisy r;
    r.readBytes(input, CodePage::Windows1250);
    r.decode_vypis_KB_BEST();
    if (!r.vypis_ok()) return 0;
    for (std::size_t k = 0; k < r.hlavicky().size(); ++k) {
        Decimal sum;
        for (const auto& p : r.polozky())
            if (p.hlavicka == int(k)) sum += p.castka;
        const auto& h = r.hlavicky()[k];
        if (h.stav_1 + sum != h.stav_k) std::abort();
    }
    return 0;
}
