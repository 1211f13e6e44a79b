#pragma once

class ModuleOpener;

// Registers the document list window for the view of every document kind.
void RegisterDocumentWindows(ModuleOpener& opener);
