#pragma once

#include <QPoint>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include "shell/list/ui/TDataPohled0.h"

// A right click on a list window's grid as the user makes it: through the window system, so
// the press and the context menu it brings both arrive. On the row's first shown cell, or
// near the bottom of the grid when the row is -1 (below the last row of a short list).
inline void rightClickRow(TDataPohled0& window, int row) {
    QTableView* grid = window.grid();
    QWidget* viewport = grid->viewport();
    const int y = row >= 0 ? grid->rowViewportPosition(row) + grid->rowHeight(row) / 2
                           : viewport->height() - 3;
    const QPoint at = viewport->mapTo(&window, QPoint(4, y));
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
}
