#pragma once

#include <QTableView>

// The grid of a list window. Marking rows is the user's own act: Ctrl with a click (or
// Ctrl+Space) marks or unmarks a row, Shift with a click or an arrow marks a run of rows.
// Moving the current row alone marks nothing: the program's moves keep the marking, a plain
// click or arrow key clears it. Marked are always whole rows, whether the grid shows the
// current row or the current cell.
class ListGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
};
