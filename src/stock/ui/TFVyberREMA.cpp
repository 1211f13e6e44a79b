/*
 * Shows the given REMA rows in a three-column, read-only, single-selection grid and puts the
 * current cell on the row that RemaItems::StartRow finds for the starting id. The Vybrat button or
 * a double click accepts. The free function loads the centre's rows, runs the dialog modally and
 * reads the chosen id from the current row.
 */
#include "stock/ui/TFVyberREMA.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFVyberREMA::TFVyberREMA(const QVector<RemaItems::Row>& rows, const QString& startId,
                         QWidget* parent)
    : QDialog(parent), rows_(rows) {
    setWindowTitle(QStringLiteral("Výběr REMA položky"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Výběr REMA položky dle zákona o elektroodpadu")));
    grid = new QTableWidget(int(rows.size()), 3, this);
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("ID"), QStringLiteral("Název"), QStringLiteral("Cena A")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    for (int r = 0; r < rows.size(); ++r) {
        grid->setItem(r, 0, new QTableWidgetItem(rows[r].id));
        grid->setItem(r, 1, new QTableWidgetItem(rows[r].nazev));
        grid->setItem(r, 2, new QTableWidgetItem(rows[r].pcA.toString(2)));
    }
    // StartRow is called only with a non-empty list, so an empty list leaves the grid without a
    // current cell.
    if (!rows.isEmpty()) grid->setCurrentCell(RemaItems::StartRow(rows, startId), 0);
    layout->addWidget(grid);
    vybrat = new QPushButton(QStringLiteral("Vybrat"), this);
    vybrat->setDefault(true);
    layout->addWidget(vybrat);
    connect(vybrat, &QPushButton::clicked, this, &QDialog::accept);
    connect(grid, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
}

// With no current row (-1) or a row beyond the list, the result is an empty string.
QString TFVyberREMA::chosenId() const {
    const int row = grid->currentRow();
    return row >= 0 && row < rows_.size() ? rows_[row].id : QString();
}

bool VyberREMAPolozku(db::Database& firm, const QString& stred, QString& id, QWidget* parent) {
    TFVyberREMA window(RemaItems::Load(firm, stred), id, parent);
    // id is cleared before the dialog runs, so on cancel the caller gets false and an empty id:
    // passing "REMA-1" and pressing Esc leaves id empty.
    id.clear();
    if (window.exec() != QDialog::Accepted) return false;
    id = window.chosenId();
    return true;
}
