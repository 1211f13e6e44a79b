#pragma once

#include <QStyledItemDelegate>

class TDataPohled0;

// Paints a list window's cells in the colours of its scheme: the current row, the marked
// rows and the others, which the window's descendants may colour row by row.
class ListCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ListCellDelegate(TDataPohled0* window);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    TDataPohled0* window_;
};
