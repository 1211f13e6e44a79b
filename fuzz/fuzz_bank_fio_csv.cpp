// Feeds any bytes to the bank-statement reader as a FIO CSV statement. Anything may be refused;
// nothing may crash, hang or read out of bounds, and a statement that passes its check has
// balances that agree with its items.
#include "BankStatementFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::bankStatement(data, size, [](Tobj_bank_vypisy& r, const QByteArray& input) {
        r.readBytesUTF8(input);
        r.decode_vypis_FIO_CSV();
    });
}
