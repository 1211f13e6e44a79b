#pragma once

#include <QStringList>

#include <functional>

class QBoxLayout;
class QPushButton;
class QTableWidget;
class QWidget;

// The rows of a record window held in memory (a template's rows, an internal document's
// lines): a read-only grid of whole rows, one current at a time, named "DBGrid1", with its
// buttons in a column beside it.
class RowsGrid {
public:
    static QTableWidget* create(QWidget* parent, const QStringList& headers);
    // A button of the column, not a default button, calling `clicked`.
    static QPushButton* button(QWidget* parent, QBoxLayout* column, const QString& caption, const char* name,
                               const std::function<void()>& clicked);
    // The grid's rows replaced by `rows` (cells as texts), the current row kept where it can be.
    static void fill(QTableWidget* grid, const QList<QStringList>& rows);
    // F4 on `window` adds a row.
    static void onF4(QWidget* window, const std::function<void()>& add);
};
