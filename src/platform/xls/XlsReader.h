#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "platform/xlsx/XlsxReader.h"

// Reads the cells of an Excel 97-2003 workbook (.xls) through FreeXL, without Excel.
class XlsReader {
public:
    // The rows of the first sheet as texts (numbers without a needless fraction: 12, 1.5).
    // Throws std::runtime_error when the file cannot be read as a workbook. The file is read
    // in a child process (FreeXL is not safe on every damaged file), so a workbook that
    // makes the library crash or hang is only refused.
    static std::vector<QStringList> firstSheet(const QString& path);
    // Every sheet with its name, in workbook order.
    static std::vector<XlsxReader::Sheet> sheets(const QString& path);
};
