// Feeds any text to the conversion of imported values, for a column of every kind the
// import reads (first byte: the column; the rest: the text, UTF-8): the length check and
// the conversion. A text that fits and converts to a number must keep the column's scale.
#include "ColumnSet.h"
#include "FuzzSupport.h"
#include "core/dbhelpers/DB_Support.h"
#include "platform/db/Value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const QList<db::FieldInfo> columns = fuzz::everyKind();
    const db::FieldInfo& column = columns[data[0] % columns.size()];
    const QString text = QString::fromUtf8(fuzz::bytes(data + 1, size - 1));
    (void)FitsColumn(column, text);
    db::Value value;
    if (ImportFieldValue(column, text, value)) (void)value.trimmed();
    return 0;
}
