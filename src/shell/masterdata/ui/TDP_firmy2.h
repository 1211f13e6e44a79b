#pragma once

#include <functional>
#include <optional>

#include "shell/masterdata/FirmRules.h"
#include "shell/masterdata/ui/TDataPohledSeznam.h"

class TZaznam_firmy;

// "Firmy": the firms of the installation, with the bulk change and the sample firm. A firm
// with databases, logged in, or some user's default firm is not deleted.
class TDP_firmy2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    TDP_firmy2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    TZaznam_firmy* record() const { return record_; }
    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    void bt_zrusitClick() override;
    void Hromadnzmnyvdatabzi1Click();
    void ZaloenDEMOfirmy1Click();
    std::function<std::optional<FirmRules::Bulk>()> askBulkChange;

private:
    FirmRules rules();
    void afterRecord();

    TZaznam_firmy* record_;
};
