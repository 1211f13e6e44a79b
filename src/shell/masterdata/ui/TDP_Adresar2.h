#pragma once

#include <functional>
#include <optional>

#include "shell/masterdata/AdresarChanges.h"
#include "shell/masterdata/ui/TDataPohledSeznam.h"

class TZaznam_adresar;

// "Adresář": the partners of the current cost centre. A partner that documents name is
// not deleted; the bulk change, the XML export of the marked partners and the wipe of the
// cost centre's partners are offered.
class TDP_Adresar2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    TDP_Adresar2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    TZaznam_adresar* record() const { return record_; }
    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    void bt_zrusitClick() override;
    void HromadnezmenyClick();
    // The marked partners in the order of marking (or the current one) to an exchange file
    // in the export folder.
    void ExportvybranchpoloekdoXML1Click();
    struct BulkAnswer {
        AdresarChanges::Bulk bulk;
        AdresarChanges::Scope scope;
    };
    std::function<std::optional<BulkAnswer>()> askBulkChange;

private:
    static void groupFlags(db::Dataset& row, bool onlyEmpty);

    TZaznam_adresar* record_;
};
