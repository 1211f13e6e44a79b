#pragma once

class ModuleOpener;
class TFmain;

// The list windows of VAT: "DPH".
// Until a view has its window class here it opens read-only in the list-window base.
void RegisterVatWindows(ModuleOpener& opener);

// The module's menu items (VatMenu) with their windows, living as long as the main window.
void RegisterVatMenu(TFmain& fmain);
