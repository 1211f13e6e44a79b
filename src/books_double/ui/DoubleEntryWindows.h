#pragma once

class ModuleOpener;
class TFmain;

// The list windows of the double-entry books ("&Účetnictví"): "OSNOVA", "VZTAH", "DENIK", "Dokl_zauc", "INT" and "IND".
// Until a view has its window class here it opens read-only in the list-window base.
void RegisterDoubleEntryWindows(ModuleOpener& opener);

// The module's menu items (DoubleEntryMenu) with their windows, living as long as the main window.
void RegisterDoubleEntryMenu(TFmain& fmain);
