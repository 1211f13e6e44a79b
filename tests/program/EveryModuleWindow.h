/*
 * Registers the windows of every module with one ModuleOpener by calling each module's own
 * registration function in turn, so that a test's opener can open any view the program's menus
 * reach.
 */
#pragma once

#include "books_double/ui/DoubleEntryWindows.h"
#include "books_single/ui/SingleEntryWindows.h"
#include "documents/lifecycle/ui/DocumentListWindow.h"
#include "documents/retail/ui/RetailWindows.h"
#include "documents/ui/DocumentWindows.h"
#include "money/ui/MoneyWindows.h"
#include "shell/mainwindow/ModuleOpening.h"
#include "stock/ui/TDP_cenik2.h"
#include "vat/ui/VatWindows.h"
#include "vehicle/ui/VehicleAndJobWindows.h"

// Every module's windows, registered as the program registers them at start.
inline void RegisterEveryModuleWindow(ModuleOpener& opener) {
    // Each Register call receives the same opener, so after this function returns the opener holds
    // the windows of all nine registration calls together.
    RegisterDocumentWindows(opener);
    RegisterDocumentLifeCycle(opener);
    RegisterRetailWindows(opener);
    RegisterPriceListWindow(opener);
    RegisterDoubleEntryWindows(opener);
    RegisterSingleEntryWindows(opener);
    RegisterMoneyWindows(opener);
    RegisterVatWindows(opener);
    RegisterVehicleAndJobWindows(opener);
}
