#pragma once

class ModuleOpener;

// Registers the document list window for the view of every document kind and for the view
// of all documents of the firm.
void RegisterDocumentWindows(ModuleOpener& opener);
