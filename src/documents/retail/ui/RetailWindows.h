#pragma once

class ModuleOpener;

// Registers the retail windows: the sales at the till ("mnu_malClick"), the daily closings'
// list, and the statistics recount items of the document lists.
void RegisterRetailWindows(ModuleOpener& opener);
