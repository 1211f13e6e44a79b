#pragma once

#include "shell/masterdata/ui/TDataPohledSeznam.h"

class Tzaz_trasy;

// The list of the usual routes ("Obvyklé trasy"): new and edit in the record window, each ended by a commit.
class Tdp_obv_trasy2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    Tdp_obv_trasy2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    Tzaz_trasy* record() const { return record_; }
    void bt_dalsiClick() override;
    void bt_opravaClick() override;

private:
    Tzaz_trasy* record_;
};
