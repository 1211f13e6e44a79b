#pragma once

class ModuleOpener;

// The windows of the single-entry books for their views: "JDENIK", "JPOHYBY", "JKONTO",
// "ArchivJU".
void RegisterSingleEntryWindows(ModuleOpener& opener);
