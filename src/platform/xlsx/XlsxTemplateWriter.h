#pragma once

#include <QDate>
#include <QString>

#include <vector>

// Writes a workbook as a copy of an .xlsx template with chosen cells given new values. Every
// part of the template's package is copied as it is (cell and number formats, fonts, borders,
// comments, column widths, merged cells, other sheets), only the sheets with new values are
// rewritten: a new value takes the place of the cell's old value or formula and keeps the
// cell's format. Formulas are recalculated when Excel opens the copy; a value written over
// the first cell of a shared formula leaves the group's other cells their last results. The copy is written
// under a temporary name beside the file and renamed to it when complete.
class XlsxTemplateWriter {
public:
    struct Cell {
        enum class Kind { Text, Number, Date } kind = Kind::Text;
        int sheet = 0;   // from 0, in workbook order
        int row = 1;     // from 1
        int column = 1;  // from 1
        QString text;
        double number = 0;
        QDate date;
        // Excel's number format for the cell ("0.00"); empty keeps the cell's own. A date
        // in a cell without a format of its own gets "d.m.yyyy".
        QString numberFormat;
    };

    // "" when written, else the reason (the file then as it was).
    static QString write(const QString& templatePath, const QString& path, const std::vector<Cell>& cells);
};
