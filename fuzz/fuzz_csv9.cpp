// Feeds any bytes to the CSV import of documents as its pair of files (headers, then lines
// after a line "===="): both are loaded, every line split, the identifiers and keys checked,
// the lines taken per master and every field read against the documents' columns (an
// in-memory column set). Anything may be refused; nothing may crash, hang or read out of
// bounds.
#include "DocumentsWithoutDatabase.h"
#include "FuzzSupport.h"
#include "core/objects/Tobj_0.h"
#include "core/objects/Tobj_csv9.h"
#include "platform/db/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [headerBytes, lineBytes] = fuzz::pair(fuzz::bytes(data, size));
    const auto headerFile = fuzz::file(headerBytes);
    const auto lineFile = fuzz::file(lineBytes);
    if (!headerFile || !lineFile) return 0;
    fuzz::QuietDialogs dialogs;
    Tobj_csv9 headers(dialogs), lines(dialogs);
    if (!headers.LoadFromFile(headerFile->fileName())) return 0;
    lines.LoadFromFile(lineFile->fileName());
    db::Database none;
    fuzz::DocumentsWithoutDatabase documents(none, dialogs);
    try {
        documents.importCsvRows(headers, lines, QStringLiteral("doklady.csv"),
                                QStringLiteral("doklady_specifikace.csv"));
    } catch (const RecordImportError&) {
    } catch (const db::Error&) {
    }
    return 0;
}
