// Feeds any bytes to the CSV of views (decoded, every line split with ";" and ",", every
// value's escapes turned back) and to the reader of the shipped report definitions.
#include "FuzzSupport.h"
#include "core/dbhelpers/CsvOfView.h"
#include "core/reports/AuthorDefinitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytes(data, size);
    for (const QString& line : CsvOfView::decodeLines(bytes)) {
        for (const QChar separator : {QChar(u';'), QChar(u',')})
            for (const QString& value : CsvOfView::splitLine(line, separator))
                (void)CsvOfView::escape(value);
    }
    const auto file = fuzz::file(bytes);
    if (!file) return 0;
    QString error;
    (void)AuthorDefinitions::readCsv(file->fileName(), error);
    return 0;
}
