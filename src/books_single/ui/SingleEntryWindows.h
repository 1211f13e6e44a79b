#pragma once

class ModuleOpener;
class TFmain;

// The list windows of the single-entry books ("&Daňová evidence"): "JDENIK", "JPOHYBY", "JKONTO" and "ArchivJU".
// Until a view has its window class here it opens read-only in the list-window base.
void RegisterSingleEntryWindows(ModuleOpener& opener);

// The module's menu items (SingleEntryMenu) with their windows, living as long as the main window.
void RegisterSingleEntryMenu(TFmain& fmain);
