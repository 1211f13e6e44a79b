#pragma once

#include <QHash>
#include <QString>

#include "platform/db/Value.h"

namespace db {
class Database;
}

// "Export XLS" and "Export XLS2" of the stocktaking: the SKLAD2 rows of a select (rows with
// no opening stock and no movement before or within the period left out) into sheets
// "Inventura 1", "Inventura 2", ... of an .xlsx workbook; with movements, each item's stock
// lines of the centre and warehouse (the select's :K) go first into sheets "Pohyby1", "Pohyby2", ..., the first one's ID
// cell named "IDC<n>" and the item's CENIK_ID cell linked to that name. Texts are text
// cells, numbers number cells, long texts wrapped. The status line names the rows written
// ("Proveden export záznamu databáze pro " and the row's first three values).
class InventoryWorkbook {
public:
    static constexpr int kInventoryRows = 64000;  // a new inventory sheet from this row on
    static constexpr int kMovementRows = 20000;   // a new movement sheet from this row on

    struct Result {
        bool ok = false;
        int rows = 0;       // inventory rows written
        QString error;
    };
    static Result ExportInventuryXLS(db::Database& firm, const QString& sklad2Select,
                                     const QHash<QString, db::Value>& params,
                                     const QString& stred, bool withMovements,
                                     const QString& fileName);
    static QString movementSelect();
    // The export's error list in the DUMP folder, written empty after every export.
    static QString errorListName() { return QStringLiteral("CenikXLS2Export-chyby.txt"); }
};
