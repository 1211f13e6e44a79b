// Feeds any bytes to the workbook readers: as an .xls file (the seeds are workbooks written
// by python3-xlwt, two damaged ones on which FreeXL overruns its stack buffers, and .xlsx
// files), the first sheet and every sheet with its name; as an .xlsx file through libzip and
// pugixml. Cells as texts, or std::runtime_error. FreeXL runs in the reader's child process,
// so what is checked of the .xls reader is the reader itself: the child's end and its cells.
#include <stdexcept>

#include "FuzzSupport.h"
#include "platform/xls/XlsReader.h"
#include "platform/xlsx/XlsxReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytes(data, size);
    if (bytes.startsWith("PK")) {
        const auto file = fuzz::file(bytes, QStringLiteral(".xlsx"));
        if (!file) return 0;
        try {
            (void)XlsxReader::read(file->fileName());
        } catch (const std::runtime_error&) {
        }
        return 0;
    }
    const auto file = fuzz::file(bytes, QStringLiteral(".xls"));
    if (!file) return 0;
    try {
        (void)XlsReader::firstSheet(file->fileName());
        (void)XlsReader::sheets(file->fileName());
    } catch (const std::runtime_error&) {
    }
    return 0;
}
