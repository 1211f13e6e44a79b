#pragma once

#include <QString>

class CenikLookup;
class LinesWindowRules;

// The lines of a document as a workbook: the field names in the first row, then one row per
// line. Texts stay texts, numbers are numbers, memo texts wrap. The extended form adds the
// item's supplier codes and notes from the price list after one empty column.
class LinesWorkbook {
public:
    static bool write(const LinesWindowRules& lines, const QString& path, const QString& sheet,
                      CenikLookup* extendedFrom = nullptr);
};
