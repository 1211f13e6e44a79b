/*
 * Static helpers for the in-memory row grids of record windows. create builds a read-only table
 * with single whole-row selection, and button adds a button to the column beside it. fill reloads
 * every cell while keeping the current row index where it can. onF4 binds F4 on the window to the
 * given add action.
 */
#include "books_double/ui/RowsGrid.h"

#include <algorithm>

#include <QAction>
#include <QList>
#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

QTableWidget* RowsGrid::create(QWidget* parent, const QStringList& headers) {
    auto* grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setHorizontalHeaderLabels(headers);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    return grid;
}

QPushButton* RowsGrid::button(QWidget* parent, QBoxLayout* column, const QString& caption, const char* name,
                              const std::function<void()>& clicked) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so pressing Enter in the window does not press this button.
    b->setAutoDefault(false);
    column->addWidget(b);
    // The connection's context is parent, so it ends when parent is destroyed.
    QObject::connect(b, &QPushButton::clicked, parent, [clicked] { clicked(); });
    return b;
}

void RowsGrid::fill(QTableWidget* grid, const QList<QStringList>& rows) {
    // Remembered before the reset; for example, row 5 with 3 new rows lands on row 2, and -1 (no
    // current row) lands on row 0.
    const int at = grid->currentRow();
    grid->setRowCount(0);
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < grid->columnCount(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    if (grid->rowCount() > 0) grid->setCurrentCell(std::clamp(at, 0, grid->rowCount() - 1), 0);
}

void RowsGrid::onF4(QWidget* window, const std::function<void()>& add) {
    auto* f4 = new QAction(window);
    f4->setShortcut(QKeySequence(Qt::Key_F4));
    QObject::connect(f4, &QAction::triggered, window, [add] { add(); });
    window->addAction(f4);
}
