#pragma once

class ModuleOpener;

// Registers the master-data list windows for their views: address book, users, postal
// codes, cost centres, preset texts and firms.
void registerMasterDataWindows(ModuleOpener& opener);

class MenuDispatcher;
// "Export adresar" and "Import adresar": the address book to and from "adresar.csv" in the
// working folder, then "Hotovo".
void registerAddressBookExchange(MenuDispatcher& dispatcher);
