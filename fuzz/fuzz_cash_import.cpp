// Feeds any bytes to the cash documents' exchange import as a DATA_POKLADNA file: the reader
// cuts and decodes the records, each is parsed, its master read against the cash documents'
// columns (an in-memory column set) and its GUID checked. Anything may be refused
// (RecordImportError, db::Error at the first database question); nothing may crash, hang or
// read out of bounds.
#include <QBuffer>

#include "ColumnSet.h"
#include "FuzzSupport.h"
#include "money/cash/Tobj_pokladna.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"

namespace {

class CashWithoutDatabase : public Tobj_pokladna {
public:
    CashWithoutDatabase(db::Database& none, DialogService& dialogs) : Tobj_pokladna(none, dialogs) {
        using fuzz::column;
        setColumns(QStringLiteral("POKLADNA"),
                   QList<db::FieldInfo>{column("AIC", SQL_LONG), column("CISLO", SQL_LONG),
                                        column("ID_POKLADNA", SQL_VARYING, 0, 8),
                                        column("STRED", SQL_VARYING, 0, 8),
                                        column("RADA", SQL_VARYING, 0, 5),
                                        column("CISLO_DOKLADU", SQL_VARYING, 0, 7),
                                        column("DATUM", SQL_TYPE_DATE),
                                        column("CASTKA", SQL_INT64, -4),
                                        column("SYMBOL", SQL_VARYING, 0, 30),
                                        column("UZAVRENO", SQL_TEXT, 0, 1),
                                        column("GUID", SQL_VARYING, 0, 40),
                                        column("EET_CASTKA", SQL_INT64, -2),
                                        column("EET_TEXT", SQL_BLOB)} +
                       fuzz::everyKind());
    }
    using Tobj_0::ImportRecords;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes = fuzz::bytes(data, size);
    QBuffer input(&bytes);
    input.open(QIODevice::ReadOnly);
    db::Database none;
    fuzz::QuietDialogs dialogs;
    CashWithoutDatabase cash(none, dialogs);
    try {
        cash.ImportRecords(input);
    } catch (const RecordImportError&) {
    } catch (const db::Error&) {
    }
    return 0;
}
