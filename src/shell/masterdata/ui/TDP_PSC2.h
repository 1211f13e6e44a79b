#pragma once

#include "shell/masterdata/ui/TDataPohledSeznam.h"

class TZaz_psc;

// The postal codes of the system database ("PSČ").
class TDP_PSC2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    TDP_PSC2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    TZaz_psc* record() const { return record_; }
    void bt_dalsiClick() override;
    void bt_opravaClick() override;

private:
    TZaz_psc* record_;
};
