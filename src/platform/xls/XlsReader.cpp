#include "platform/xls/XlsReader.h"

#include <freexl.h>
#include <stdexcept>

namespace {

QString cellText(const FreeXL_CellValue& cell) {
    switch (cell.type) {
        case FREEXL_CELL_INT:
            return QString::number(cell.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return QString::number(cell.value.double_value, 'g', 15);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return QString::fromUtf8(cell.value.text_value);
        default:
            return {};
    }
}

}  // namespace

namespace {

std::vector<QStringList> readSheet(const void* handle, unsigned short index) {
    std::vector<QStringList> rows;
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_select_active_worksheet(handle, index) == FREEXL_OK &&
        freexl_worksheet_dimensions(handle, &rowCount, &columnCount) == FREEXL_OK) {
        for (unsigned int r = 0; r < rowCount; ++r) {
            QStringList row;
            for (unsigned short c = 0; c < columnCount; ++c) {
                FreeXL_CellValue cell;
                row << (freexl_get_cell_value(handle, r, c, &cell) == FREEXL_OK ? cellText(cell)
                                                                                : QString());
            }
            rows.push_back(row);
        }
    }
    return rows;
}

const void* openWorkbook(const QString& path) {
    const void* handle = nullptr;
    if (freexl_open(path.toLocal8Bit().constData(), &handle) != FREEXL_OK) {
        if (handle) freexl_close(handle);
        throw std::runtime_error(("Soubor nelze číst jako sešit XLS: " + path).toStdString());
    }
    return handle;
}

}  // namespace

std::vector<QStringList> XlsReader::firstSheet(const QString& path) {
    const void* handle = openWorkbook(path);
    std::vector<QStringList> rows = readSheet(handle, 0);
    freexl_close(handle);
    return rows;
}

std::vector<XlsxReader::Sheet> XlsReader::sheets(const QString& path) {
    const void* handle = openWorkbook(path);
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    std::vector<XlsxReader::Sheet> result;
    for (unsigned int i = 0; i < count && i < 65535; ++i) {
        XlsxReader::Sheet sheet;
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, (unsigned short)i, &name) == FREEXL_OK && name)
            sheet.name = QString::fromUtf8(name);
        sheet.rows = readSheet(handle, (unsigned short)i);
        result.push_back(std::move(sheet));
    }
    freexl_close(handle);
    return result;
}
