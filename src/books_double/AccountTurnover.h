#pragma once

#include "platform/decimal/Decimal.h"

// The turnover of one account or synthetic account: opening balance (POC_* with the journal
// rows against 701.*), turnover before the period and in the period, each debit and credit.
struct AccountTurnover {
    Decimal pocMd, pocDal, predMd, predDal, obratMd, obratDal;

    // Debit minus credit over the three parts.
    Decimal balance() const { return pocMd - pocDal + predMd - predDal + obratMd - obratDal; }
    bool isZero() const {
        return pocMd.isZero() && pocDal.isZero() && predMd.isZero() && predDal.isZero() &&
               obratMd.isZero() && obratDal.isZero();
    }
    AccountTurnover& operator+=(const AccountTurnover& o) {
        pocMd += o.pocMd;
        pocDal += o.pocDal;
        predMd += o.predMd;
        predDal += o.predDal;
        obratMd += o.obratMd;
        obratDal += o.obratDal;
        return *this;
    }
    friend bool operator==(const AccountTurnover&, const AccountTurnover&) = default;
};
