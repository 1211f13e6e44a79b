#pragma once

#include "shell/list/ui/TDataPohled0.h"

class ModuleOpener;

// The list window of the price list ("Ceník"): the list-window base over the view "CEN", with
// the wipe of the rows offered, and the delete of an item refused while it holds stock or
// goods movements (PriceListDelete).
class TDP_cenik2 : public TDataPohled0 {
    Q_OBJECT
public:
    TDP_cenik2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    QString deleteRefusal(int row) override;
};

// Makes the opener show the price list in its own window.
void RegisterPriceListWindow(ModuleOpener& opener);
