#pragma once

#include <QString>

#include <optional>

// The rows of a list as the go-to and find dialogs walk them. Rows count from 0 in the list's
// order. An implementation over a lazily fetched cursor fetches further rows only when asked
// for them, so a search never pulls a whole table in at once.
class ListRows {
public:
    virtual ~ListRows() = default;

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;                             // the field name
    virtual QString columnTitle(int column) const { return columnName(column); }  // as shown
    virtual bool columnVisible(int column) const { return true; }
    // What the rows are read from: two walks of one list give the same source.
    virtual const void* source() const { return this; }
    // Case-insensitive look-up of a field name; -1 when the list has no such column.
    int columnIndex(const QString& name) const;

    // True when the row exists (fetching up to it when needed).
    virtual bool hasRow(int row) = 0;
    // The last row, fetching to the end; -1 for an empty list.
    virtual int lastRow() = 0;
    // The text form of a value, as the grid shows it.
    virtual QString text(int row, int column) = 0;

    virtual int currentRow() const = 0;
    virtual void setCurrentRow(int row) = 0;
    // A list that can find the first row, from the current row (or the first), whose column
    // begins with the text by itself (one statement instead of a walk); nothing when it
    // cannot, -1 when there is no such row.
    virtual std::optional<int> findStarting(int column, const QString& text, bool number,
                                            bool fromStart) {
        return std::nullopt;
    }
    // Around a search: the list may stop repainting meanwhile.
    virtual void beginSearch() {}
    virtual void endSearch() {}
};
