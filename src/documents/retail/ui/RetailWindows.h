#pragma once

class ModuleOpener;
class TDP_doklady2;

// Registers the retail windows: the sales at the till ("mnu_malClick"), the daily closings'
// list, and the statistics recount items of the document lists.
void RegisterRetailWindows(ModuleOpener& opener);
// "Tisk" of a retail sale in its list writes its receipt; false for other kinds.
bool PrintRetailReceipt(TDP_doklady2& list);
