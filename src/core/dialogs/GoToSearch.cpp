/*
 * Filters the keys typed for a key column and moves the list to the first row whose key text
 * begins with what was typed. find asks ListRows.findStarting first and falls back to a linear
 * scan of the column's texts. NajdiKlic wraps find between beginSearch and endSearch and sets the
 * current row only on a hit.
 */
#include "core/dialogs/GoToSearch.h"

#include <stdexcept>

#include "core/dialogs/ListRows.h"
#include "core/text/Strings.h"

QChar GoToSearch::filterKey(QChar c, KeyKind kind) {
    // Control characters such as backspace pass through unchanged for every kind.
    if (c.unicode() < 32) return c;
    const bool digit = c >= u'0' && c <= u'9';
    switch (kind) {
        case KeyKind::Any:
            return c;
        case KeyKind::UpperCase:
            return CzechUpChar(c);
        case KeyKind::Identifier:
            return IdKeyFilter(c);
        case KeyKind::WholeNumber:
            // A character the kind does not allow gives QChar(0). For example, with DecimalNumber
            // the characters '5', ',' and '.' pass, while 'a' gives 0.
            return digit ? c : QChar(0);
        case KeyKind::DecimalNumber:
            return digit || c == u',' || c == u'.' ? c : QChar(0);
    }
    return c;
}

int GoToSearch::find(ListRows& rows, const QString& keyColumn, const QString& typed, KeyKind kind,
                     bool fromStart) {
    const int column = rows.columnIndex(keyColumn);
    if (column < 0)
        throw std::invalid_argument(("Pole " + keyColumn + " v seznamu není").toStdString());
    if (typed.isEmpty()) return -1;
    const QString wanted = kind == KeyKind::UpperCase ? CzechUpperCase(typed) : typed;
    const bool number = kind == KeyKind::WholeNumber || kind == KeyKind::DecimalNumber;
    if (const std::optional<int> found = rows.findStarting(column, wanted, number, fromStart))
        return *found;
    // Without fromStart, the scan starts at the current row, or at row 0 when the current row is
    // negative. The comparison is case-sensitive, and only UpperCase upper-cases the typed text.
    for (int row = fromStart ? 0 : std::max(rows.currentRow(), 0); rows.hasRow(row); ++row)
        if (rows.text(row, column).startsWith(wanted)) return row;
    return -1;
}

bool GoToSearch::NajdiKlic(ListRows& rows, const QString& keyColumn, const QString& typed,
                           KeyKind kind, bool fromStart) {
    rows.beginSearch();
    int row = -1;
    try {
        row = find(rows, keyColumn, typed, kind, fromStart);
    } catch (...) {
        // endSearch runs even when find throws, so every beginSearch stays paired with an
        // endSearch.
        rows.endSearch();
        throw;
    }
    if (row >= 0) rows.setCurrentRow(row);
    rows.endSearch();
    return row >= 0;
}
