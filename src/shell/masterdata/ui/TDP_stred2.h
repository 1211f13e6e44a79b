#pragma once

#include "shell/masterdata/ui/TDataPohledSeznam.h"

class TZaznam_stred;

// "Střediska": the cost centres of the firm, with the normalisation of their codes.
// A cost centre in use or the current one is not deleted.
class TDP_stred2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    TDP_stred2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    TZaznam_stred* record() const { return record_; }
    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    void bt_zrusitClick() override;
    void NormalizaceodstrannzvrenchmezerzID1Click();

private:
    TZaznam_stred* record_;
};
