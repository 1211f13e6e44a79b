/*
 * Looks up a column by walking every column and comparing names case-insensitively; the first
 * match wins, so duplicate names resolve to the lowest index.
 */
#include "core/dialogs/ListRows.h"

int ListRows::columnIndex(const QString& name) const {
    for (int column = 0; column < columnCount(); ++column)
        if (columnName(column).compare(name, Qt::CaseInsensitive) == 0) return column;
    return -1;
}
