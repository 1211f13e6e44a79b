// The document exchange object over an in-memory column set and no database: everything a
// record or a CSV line goes through before the database is asked (the record's cut, parse
// and checks, every field's column, length and conversion, the lines' links) runs; the first
// question to the database ends the input with db::Error.
#pragma once

#include "ColumnSet.h"
#include "documents/exchange/TObj_Doklad.h"
#include "platform/db/Database.h"

namespace fuzz {

class DocumentsWithoutDatabase : public TObj_Doklad {
public:
    DocumentsWithoutDatabase(db::Database& none, DialogService& dialogs)
        : TObj_Doklad(none, dialogs) {
        setColumns(QStringLiteral("DOKLADY"), documentHeaders());
        setColumns(QStringLiteral("POHYB"), documentLines());
        assumeCentres({QStringLiteral("001"), QStringLiteral("S1")});
    }
    using Tobj_0::ImportRecords;
    using TObj_Doklad::importCsvRows;
};

}  // namespace fuzz
