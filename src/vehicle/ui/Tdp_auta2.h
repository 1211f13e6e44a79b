#pragma once

#include "shell/masterdata/ui/TDataPohledSeznam.h"

class TZaz_auta;

// The list of the cars ("Auta"): new and edit in the record window, each ended by a commit.
class Tdp_auta2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    Tdp_auta2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    TZaz_auta* record() const { return record_; }
    void bt_dalsiClick() override;
    void bt_opravaClick() override;

private:
    TZaz_auta* record_;
};
