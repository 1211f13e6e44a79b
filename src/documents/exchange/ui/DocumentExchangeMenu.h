#pragma once

#include <QString>

#include <functional>

class MenuDispatcher;

// Registers the main menu's document imports: "Import dokladů XML" (Importdoklad1Click, a
// DATA_DOKLADY file picked through `pickXml`, inserting new documents and replacing existing
// ones) and "Import dokladů CSV (ZIP)" ("doklady.csv" with "doklady_specifikace.csv" of the
// current folder), and the export "Export dokladů xml" (Exportdokladxml1Click: komplex.xml
// of `DocumentSeriesXml` in the export folder). Without a picker the file-open dialog asks.
void RegisterDocumentExchange(MenuDispatcher& dispatcher, std::function<QString()> pickXml = {});
