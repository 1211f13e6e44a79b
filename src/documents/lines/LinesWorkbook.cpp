/*
 * Writes a document's lines to an xlsx workbook through XlsxWriter. Row 0 holds the field names
 * and line r goes to row r + 1. Null values leave their cell empty, numbers are written as
 * numbers, and texts holding a line break are wrapped. Returns false when the file cannot be
 * opened, otherwise the result of closing it.
 */
#include "documents/lines/LinesWorkbook.h"

#include "documents/lines/CenikLookup.h"
#include "documents/lines/LinesWindowRules.h"
#include "platform/xlsx/XlsxWriter.h"

namespace {

// Height given to any row holding a multi-line text or the extended price-list texts, so that
// their wrapped lines show.
constexpr double kMemoRowHeight = 12.75;

}  // namespace

bool LinesWorkbook::write(const LinesWindowRules& lines, const QString& path, const QString& sheet,
                          CenikLookup* extendedFrom) {
    XlsxWriter book(path, sheet);
    if (!book.isOpen()) return false;
    const QStringList& fields = lines.fields();
    const int n = int(fields.size());
    for (int c = 0; c < n; ++c) book.text(0, c, fields[c]);
    // The extra columns start at n + 1, so column n stays empty. For example, with 40 fields the
    // data fills columns 0 to 39, column 40 is blank, and the item data goes to 41 and 42.
    if (extendedFrom) {
        book.text(0, n + 1, QStringLiteral("DK(CENIK)"));
        book.text(0, n + 2, QStringLiteral("POZNAMKY(CENIK)"));
    }
    for (int r = 0; r < lines.count(); ++r) {
        const int row = r + 1;
        for (int c = 0; c < n; ++c) {
            const db::Value v = lines.value(r, fields[c]);
            if (v.isNull()) continue;
            // A Decimal is written through its double value.
            if (v.holds<Decimal>() || v.holds<std::int64_t>() || v.holds<double>()) {
                book.number(row, c, v.toDouble());
            } else if (v.holds<QString>() && v.toString().contains(u'\n')) {
                book.rowHeight(row, kMemoRowHeight);
                book.text(row, c, v.toString(), XlsxWriter::Cell::Wrapped);
            } else {
                book.text(row, c, v.toString(), XlsxWriter::Cell::Text);
            }
        }
        if (!extendedFrom) continue;
        // The item is looked up by its trimmed ID_CENIK; a line whose item is not found gets no
        // extra cells.
        const auto item = extendedFrom->byId(lines.value(r, QStringLiteral("ID_CENIK")).trimmed());
        if (!item) continue;
        book.rowHeight(row, kMemoRowHeight);
        book.text(row, n + 1, item->dodavatelskeKody, XlsxWriter::Cell::Wrapped);
        book.text(row, n + 2, item->poznamky, XlsxWriter::Cell::Wrapped);
    }
    return book.close();
}
