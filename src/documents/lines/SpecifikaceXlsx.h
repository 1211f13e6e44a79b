#pragma once

#include <QString>

class CenikLookup;
class SpecifikaceDokladu;

// The lines of a document as a workbook: the field names in the first row, then one row per
// line. Texts stay texts, numbers are numbers, memo texts wrap. The extended form adds the
// item's supplier codes and notes from the price list after one empty column.
class SpecifikaceXlsx {
public:
    static bool write(const SpecifikaceDokladu& lines, const QString& path, const QString& sheet,
                      CenikLookup* extendedFrom = nullptr);
};
