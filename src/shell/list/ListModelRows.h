#pragma once

#include <QVector>

#include <functional>
#include <memory>

#include "core/dialogs/ListRows.h"

class ListCursor;
class ListModel;

// A list window's rows for the go-to and find dialogs. A search past the rows the list holds
// reads on through a cursor of its own, one row at a time, so it never pulls a large table
// into the list; the row found is then located in the list by its key. The go-to runs as one
// statement when the list's order allows it.
class ListModelRows : public ListRows {
public:
    using MoveTo = std::function<void(int row)>;
    ListModelRows(ListModel& model, int currentRow, MoveTo moveTo);
    ~ListModelRows() override;

    int columnCount() const override;
    QString columnName(int column) const override;
    // The title the grid shows; only the grid's columns are visible.
    QString columnTitle(int column) const override;
    bool columnVisible(int column) const override;
    const void* source() const override { return &model_; }
    bool hasRow(int row) override;
    int lastRow() override;
    QString text(int row, int column) override;
    int currentRow() const override { return current_; }
    void setCurrentRow(int row) override;
    std::optional<int> findStarting(int column, const QString& text, bool number,
                                    bool fromStart) override;

private:
    bool streamTo(int row);

    ListModel& model_;
    std::unique_ptr<ListCursor> stream_;
    int streamRow_ = -1;  // the row the cursor stands on (indices go on after the held rows)
    bool streamDone_ = false;
    int current_;
    MoveTo moveTo_;
};
