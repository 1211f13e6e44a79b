#pragma once

#include <QString>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// Writes a workbook of one worksheet as an .xlsx file (libxlsxwriter). Rows and columns
// count from 0. The file is written by close().
class XlsxWriter {
public:
    enum class Cell {
        Plain,
        Text,     // kept as text (the "@" number format)
        Wrapped,  // wrapped and aligned to the bottom
    };
    XlsxWriter(const QString& path, const QString& sheetName);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    bool isOpen() const { return sheet_ != nullptr; }
    void text(int row, int column, const QString& value, Cell kind = Cell::Plain);
    void number(int row, int column, double value);
    void rowHeight(int row, double points);
    // Writes the file; false when it could not be written.
    bool close();

private:
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* textFormat_ = nullptr;
    lxw_format* wrapFormat_ = nullptr;
};
