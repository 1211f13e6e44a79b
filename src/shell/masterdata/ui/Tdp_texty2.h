#pragma once

#include "shell/masterdata/ui/TDataPohledSeznam.h"

class TZaznam_texty;

// "Texty...": the preset texts of document headers, keyed by cost centre and ID.
class Tdp_texty2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    Tdp_texty2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    TZaznam_texty* record() const { return record_; }
    void bt_dalsiClick() override;
    void bt_opravaClick() override;

private:
    TZaznam_texty* record_;
};
