#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "shell/list/GridLayout.h"

namespace db {
struct FieldInfo;
}

// The rules of the column chooser: the rows it offers (the grid's columns, then the other
// fields of the list's query, then the other columns of the view's table), the clicks on
// them, the preset, and the layout that "Uložit nastavení" stores. Key columns are
// mandatory and stay shown; a password column is never offered.
class ColumnChooser {
public:
    enum Alignment { Left = 0, Right = 1, Centre = 2 };
    struct Row {
        bool mandatory = false;
        bool shown = false;
        QString field;
        int width = 0;
        int alignment = Left;
        int displayWidth = 0;
        QString sample;
        friend bool operator==(const Row&, const Row&) = default;
    };
    struct Field {
        QString name;
        int displayWidth = 10;
        bool rightAligned = false;
        QString sample;
    };

    // The key fields of the view; "ID" and "STRED" are always mandatory.
    explicit ColumnChooser(const QString& keyFields);

    static Field fieldOf(const db::FieldInfo& info, const QString& sample);
    static int offeredWidth(int displayWidth);
    static QString alignmentText(int alignment);
    bool isMandatory(const QString& field) const;

    // The grid's columns first (shown), then each further field once.
    void fill(const GridLayout& grid, const QList<Field>& fields);
    const QList<Row>& rows() const { return rows_; }

    void toggleShown(int row);
    void resetWidth(int row);
    void cycleAlignment(int row);
    // Moves a row one place (not above the first or below the last); the new index.
    int move(int row, int by);

    // The shown rows as the grid's layout.
    GridLayout layout() const;
    // The preset's form: "count;FIELD/width;...".
    QString presetText() const;

private:
    QStringList mandatory_;
    QList<Row> rows_;
};
