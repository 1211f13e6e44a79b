/*
 * Colours each grid cell from the window's colour scheme just before it is painted. The current
 * row gets the focused colours, other marked rows the selected colours, and all remaining rows the
 * normal colours, which the window may change row by row through Barvy_radku.
 */
#include "shell/list/ui/ListCellDelegate.h"

#include <QItemSelectionModel>
#include <QTableView>

#include "shell/mainwindow/MainWindowServices.h"
#include "shell/list/ui/TDataPohled0.h"

ListCellDelegate::ListCellDelegate(TDataPohled0* window)
    : QStyledItemDelegate(window), window_(window) {}

void ListCellDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    MainWindowServices::BarvySchema scheme;
    // The scheme is looked up again for each cell, so a change of the window's scheme shows on the
    // next repaint.
    MainWindowServices::BarvySchematu(window_->schema(), scheme);
    const bool current = index.row() == window_->currentRow();
    const bool marked =
        !current && window_->grid()->selectionModel()->isRowSelected(index.row(), {});
    MainWindowServices::CellColours c = current  ? scheme.focused
                                        : marked ? scheme.selected
                                                 : scheme.normal;
    if (!current && !marked) window_->Barvy_radku(index.row(), c);
    const auto colour = [](const MainWindowServices::Rgb& rgb) {
        return QColor(rgb.r, rgb.g, rgb.b);
    };
    option->backgroundBrush = colour(c.background);
    option->palette.setColor(QPalette::Text, colour(c.text));
    option->palette.setColor(QPalette::HighlightedText, colour(c.text));
    // Highlight is set to the chosen background, so the style's own selection colour never shows
    // through.
    option->palette.setColor(QPalette::Highlight, colour(c.background));
    option->font.setBold(c.bold);
}
