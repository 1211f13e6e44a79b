#pragma once

class ModuleOpener;

// Registers the master-data list windows for their views: address book, users, postal
// codes, cost centres, preset texts and firms.
void registerMasterDataWindows(ModuleOpener& opener);
