/*
 * Adapts an in-memory MemTable to ListRows: names and texts are read straight from the table,
 * every row is present at once so hasRow and lastRow need no fetching, and the current row is a
 * plain field.
 */
#pragma once

#include <QSet>

#include "core/dialogs/ListRows.h"
#include "platform/db/MemTable.h"

// A list held in memory (a MemTable) for the go-to and find dialogs.
class MemTableRows : public ListRows {
public:
    explicit MemTableRows(const db::MemTable& table) : table_(table) {}

    void setColumnTitle(const QString& column, const QString& title);
    void setColumnHidden(const QString& column, bool hidden);

    int columnCount() const override { return table_.columnCount(); }
    QString columnName(int column) const override { return table_.columns().at(column); }
    QString columnTitle(int column) const override;
    bool columnVisible(int column) const override;
    bool hasRow(int row) override { return row >= 0 && row < table_.rowCount(); }
    int lastRow() override { return table_.rowCount() - 1; }
    QString text(int row, int column) override { return table_.value(row, column).toString(); }
    int currentRow() const override { return current_; }
    void setCurrentRow(int row) override { current_ = row; }

private:
    // Only a reference is held, so the table must outlive this object.
    const db::MemTable& table_;
    QHash<int, QString> titles_;
    QSet<int> hidden_;
    // Starts on row 0; setCurrentRow stores any value without checking it against the row count.
    int current_ = 0;
};
