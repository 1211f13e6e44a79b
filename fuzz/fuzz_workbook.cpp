// Feeds any bytes to the workbook reader as an .xls file (the seeds are workbooks written
// by python3-xlwt, and two damaged ones on which FreeXL overruns its stack buffers): the
// first sheet's cells as texts, or std::runtime_error. FreeXL runs in the reader's child
// process, so what is checked here is the reader: the child's end and its cells.
#include <stdexcept>

#include "FuzzSupport.h"
#include "platform/xls/XlsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = fuzz::file(fuzz::bytes(data, size), QStringLiteral(".xls"));
    if (!file) return 0;
    try {
        (void)XlsReader::firstSheet(file->fileName());
    } catch (const std::runtime_error&) {
    }
    return 0;
}
