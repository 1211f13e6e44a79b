/*
 * Keeps titles and hidden flags keyed by column index, looked up from the field name when set; a
 * column never set shows its name and stays visible.
 */
#include "core/dialogs/MemTableRows.h"

void MemTableRows::setColumnTitle(const QString& column, const QString& title) {
    titles_.insert(table_.columnIndex(column), title);
}

void MemTableRows::setColumnHidden(const QString& column, bool hidden) {
    const int index = table_.columnIndex(column);
    if (hidden)
        hidden_.insert(index);
    else
        hidden_.remove(index);
}

QString MemTableRows::columnTitle(int column) const {
    return titles_.value(column, columnName(column));
}

bool MemTableRows::columnVisible(int column) const { return !hidden_.contains(column); }
