/*
 * Changes how the table view turns clicks, drags and keys into selection changes, so that only
 * Ctrl or Shift gestures, or Space, mark rows. Plain gestures either clear the marking or leave it
 * alone.
 */
#include "shell/list/ui/ListGrid.h"

#include <QInputEvent>
#include <QKeyEvent>
#include <QMouseEvent>

QItemSelectionModel::SelectionFlags ListGrid::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const {
    using Flags = QItemSelectionModel::SelectionFlags;
    const Flags base = QTableView::selectionCommand(index, event);
    if (selectionMode() != QAbstractItemView::ExtendedSelection) return base;
    // The program set the current row.
    if (!event) return QItemSelectionModel::NoUpdate;
    const auto* input = dynamic_cast<const QInputEvent*>(event);
    const Qt::KeyboardModifiers mods = input ? input->modifiers() : Qt::NoModifier;
    // Marking holds whenever Ctrl or Shift is pressed; events that carry no modifiers count as
    // plain.
    const bool marking = mods & (Qt::ControlModifier | Qt::ShiftModifier);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Only the left button marks or clears.
            if (static_cast<const QMouseEvent*>(event)->button() != Qt::LeftButton)
                return QItemSelectionModel::NoUpdate;
            // A plain left click clears all marks; the current row still moves to the cell
            // clicked.
            if (!marking) return QItemSelectionModel::Clear;
            break;
        case QEvent::MouseButtonRelease:
            // Releasing the mouse button never changes the marking.
            return QItemSelectionModel::NoUpdate;
        case QEvent::MouseMove:
            if (!marking) return QItemSelectionModel::NoUpdate;
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<const QKeyEvent*>(event)->key();
            const bool space = key == Qt::Key_Space || key == Qt::Key_Select;
            // A plain navigation key clears the marks, but Space (or Select) lets the base
            // decision through, which toggles the row.
            if (!marking && !space) return QItemSelectionModel::Clear;
            break;
        }
        default:
            break;
    }
    // Any change the base decides is widened to whole rows, so Ctrl+click on one cell marks or
    // unmarks its entire row.
    return base == QItemSelectionModel::NoUpdate ? base : base | QItemSelectionModel::Rows;
}
