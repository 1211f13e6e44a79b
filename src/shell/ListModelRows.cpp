/*
 * Serves a ListModel's rows to the row dialogs, using the model's field names as columns. Rows are
 * fetched only until the asked row exists. The current row is tracked here, and each move is
 * passed to the callback.
 */
#include "shell/ListModelRows.h"

#include "shell/ListModel.h"

int ListModelRows::columnCount() const { return int(model_.fieldNames().size()); }

QString ListModelRows::columnName(int column) const { return model_.fieldNames().value(column); }

bool ListModelRows::hasRow(int row) {
    while (row >= model_.rowCount() && model_.canFetchMore()) model_.fetchMore();
    return row >= 0 && row < model_.rowCount();
}

int ListModelRows::lastRow() {
    while (model_.canFetchMore()) model_.fetchMore();
    return model_.rowCount() - 1;
}

QString ListModelRows::text(int row, int column) { return model_.value(row, column).trimmed(); }

void ListModelRows::setCurrentRow(int row) {
    current_ = row;
    if (moveTo_) moveTo_(row);
}

std::optional<int> ListModelRows::findStarting(int column, const QString& text, bool number,
                                               bool fromStart) {
    // A search from the start passes -1 instead of the current row.
    const std::optional<int> row =
        model_.findStarting(columnName(column), text, number, fromStart ? -1 : current_);
    // The model was reopened around the row found: the window follows it.
    if (row && *row >= 0) current_ = *row;
    return row;
}
