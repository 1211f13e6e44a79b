#pragma once

#include "shell/masterdata/ui/TDataPohledSeznam.h"

class ModuleOpener;
class PriceListFunctions;
class TZaznam_cenik;

// The list window of the price list ("Ceník"): the list-window base over the view "CEN", with
// the wipe of the rows offered, new and edit in the item's card (TZaznam_cenik), and the
// delete of an item refused while it holds stock or goods movements (PriceListDelete).
class TDP_cenik2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    TDP_cenik2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    QString deleteRefusal(int row) override;
    TZaznam_cenik& card() { return *record_; }
    // The bulk functions of the "Funkce" menu.
    PriceListFunctions& bulk() { return *bulk_; }

private:
    TZaznam_cenik* record_ = nullptr;
    PriceListFunctions* bulk_ = nullptr;
};

// Makes the opener show the price list in its own window.
void RegisterPriceListWindow(ModuleOpener& opener);
