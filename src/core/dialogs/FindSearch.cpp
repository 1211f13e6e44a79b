/*
 * Matches list cells against the find dialog's text and walks a ListRows to the first matching
 * row. A FindSearch prepares the searched text once in its constructor and prepares each cell the
 * same way in matches, so both sides get the same case, padding and folding. findit brackets the
 * walk with beginSearch and endSearch, takes its columns from chosenColumns, and moves the current
 * row only on a match.
 */
#include "core/dialogs/FindSearch.h"

#include "core/dialogs/ListRows.h"
#include "core/text/Strings.h"
#include "platform/dialogs/DialogService.h"

FindSearch::FindSearch(const FindOptions& options)
    : options_(options), searched_(prepare(options.text)) {}

QString FindSearch::prepare(const QString& text) const {
    QString prepared = options_.caseSensitive ? text : CzechUpperCase(text);
    // Padding both sides means " WORD " is found in " A WORD B " and in " WORD ", but not in "
    // WORDS ".
    if (options_.wholeWord) prepared = QChar(u' ') + prepared + QChar(u' ');
    if (options_.withoutDiacritics) prepared = FoldToLowerAscii(prepared);
    return prepared;
}

bool FindSearch::matches(const QString& value) const {
    const QString prepared = prepare(value);
    return options_.wholeField ? prepared == searched_ : prepared.contains(searched_);
}

QStringList FindSearch::columnItems(const ListRows& rows) {
    QStringList titles;
    for (int column = 0; column < rows.columnCount(); ++column)
        if (rows.columnVisible(column)) titles << rows.columnTitle(column);
    titles.sort();
    titles.prepend(FindOptions::allColumns());
    return titles;
}

QVector<int> FindSearch::chosenColumns(const ListRows& rows, const QString& column) {
    QVector<int> columns;
    for (int c = 0; c < rows.columnCount(); ++c) {
        // For a named column, each column with that title replaces the list, so the last one wins.
        // An unknown name gives an empty list, and then no row matches.
        if (column == FindOptions::allColumns())
            columns << c;
        else if (rows.columnTitle(c) == column)
            columns = {c};
    }
    return columns;
}

bool FindSearch::rowMatches(ListRows& rows, int row, const QVector<int>& columns) const {
    for (int column : columns)
        if (matches(rows.text(row, column))) return true;
    return false;
}

int FindSearch::findit(ListRows& rows, FindOptions& options, DialogService& dialogs) {
    rows.beginSearch();
    const int started = rows.currentRow();
    const FindSearch search(options);
    const QVector<int> columns = chosenColumns(rows, options.column);
    const int step = options.down ? 1 : -1;
    // Moving past either end is not possible: the row at the end is examined again.
    auto moved = [&](int row) { return rows.hasRow(row + step) ? row + step : row; };
    // A continued search starts one row past the current one; at the list's end moved returns the
    // same row, so that row is examined again.
    int row = options.fromStart ? (options.down ? 0 : rows.lastRow()) : moved(started);
    // Cleared so that the next call continues from wherever the list now stands.
    options.fromStart = false;
    int found = -1;
    while (rows.hasRow(row)) {
        if (search.rowMatches(rows, row, columns)) {
            found = row;
            break;
        }
        // At the end of the list moved no longer advances, so the walk stops there instead of
        // repeating the last row.
        if (moved(row) == row) break;
        row = moved(row);
    }
    if (found >= 0) {
        rows.setCurrentRow(found);
    } else {
        dialogs.showMessage(QStringLiteral("Hledaný text nebyl nalezen."));
        rows.setCurrentRow(started);
        options.text.clear();
    }
    rows.endSearch();
    return found;
}
