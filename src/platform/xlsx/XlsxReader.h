#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "platform/xlsx/XlsxPackage.h"

// Reads the cells of an .xlsx workbook (Office Open XML) through libzip and pugixml, without
// Excel. Cells come as texts: numbers without a needless fraction (12, 1.5), dates as
// d.M.yyyy (with H:mm:ss when the cell's format shows a time), booleans as 1 and 0, shared
// and inline strings as they are. A part larger than the cap is refused, so a crafted file
// cannot exhaust the memory.
class XlsxReader {
public:
    struct Sheet {
        QString name;
        std::vector<QStringList> rows;  // row 1 first; short rows are not padded
    };
    static constexpr qint64 kMaxPartBytes = XlsxPackage::kMaxPartBytes;

    // Every sheet in workbook order. Throws std::runtime_error when the file cannot be read
    // as a workbook.
    static std::vector<Sheet> read(const QString& path);
    static std::vector<QStringList> firstSheet(const QString& path);
    // Excel's serial day number (1900 date system) as a date and time.
    static QString serialToText(double serial, bool withTime);
};
