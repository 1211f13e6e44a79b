// Feeds any bytes to the exchange-file import as a DATA_DOKLADY file: the reader cuts and
// decodes the records (chunk refills included: the seeds are larger than one chunk), each is
// parsed and handed to the document object's import, which checks the record and reads
// every field against the documents' columns (an in-memory column set). Anything may be
// refused (RecordImportError, db::Error at the first database question); nothing may crash,
// hang or read out of bounds.
#include <QBuffer>

#include "DocumentsWithoutDatabase.h"
#include "FuzzSupport.h"
#include "core/objects/Tobj_0.h"
#include "platform/db/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes = fuzz::bytes(data, size);
    QBuffer input(&bytes);
    input.open(QIODevice::ReadOnly);
    db::Database none;
    fuzz::QuietDialogs dialogs;
    fuzz::DocumentsWithoutDatabase documents(none, dialogs);
    documents.rootElement = QStringLiteral("DATA_DOKLADY");
    try {
        documents.ImportRecords(input);
    } catch (const RecordImportError&) {
    } catch (const db::Error&) {
    }
    return 0;
}
