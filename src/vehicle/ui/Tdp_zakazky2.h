#pragma once

#include "shell/masterdata/ui/TDataPohledSeznam.h"

class Tzaz_zakazky;

// The accounting jobs of the cost centre ("ZAKU"): a new job takes the centre and is open;
// a job's ID is kept while it is edited.
class Tdp_zakazky2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    Tdp_zakazky2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    Tzaz_zakazky* record() const { return record_; }
    void bt_dalsiClick() override;
    void bt_opravaClick() override;

private:
    Tzaz_zakazky* record_;
};
