#pragma once

#include <functional>

#include "core/dialogs/ListRows.h"

class ListModel;

// A list window's rows for the go-to and find dialogs. Rows are fetched only as far as a
// search goes; the go-to runs as one statement when the list's order allows it.
class ListModelRows : public ListRows {
public:
    using MoveTo = std::function<void(int row)>;
    ListModelRows(ListModel& model, int currentRow, MoveTo moveTo)
        : model_(model), current_(currentRow), moveTo_(std::move(moveTo)) {}

    int columnCount() const override;
    QString columnName(int column) const override;
    bool hasRow(int row) override;
    int lastRow() override;
    QString text(int row, int column) override;
    int currentRow() const override { return current_; }
    void setCurrentRow(int row) override;
    std::optional<int> findStarting(int column, const QString& text, bool number,
                                    bool fromStart) override;

private:
    ListModel& model_;
    int current_;
    MoveTo moveTo_;
};
