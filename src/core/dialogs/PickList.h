#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Dataset;
}

// The lines of the pick-one dialog ("Proveďte volbu") and which line starts selected.
struct PickList {
    QStringList lines;
    int selected = -1;  // -1: no line selected
    QStringList keys;   // of a dataset's lines: each row's result column as read

    static QString emptyMessage() { return QStringLiteral("UPOZORNĚNÍ : Není z čeho vybírat"); }
    static QString defaultCaption() { return QStringLiteral("Proveďte volbu"); }

    // The first line equal to the preselection; the first line when none is.
    static PickList fromList(const QStringList& lines, const QString& preselection);
    // The ";"-separated text cut into lines (blanks trimmed, empty pieces skipped).
    static PickList fromText(const QString& text, const QString& preselection);
    // The numbers from..to; the current number's line starts selected (else the first line).
    static PickList fromRange(int from, int to, int current);
    // One line per row from the first: the shown columns' texts, each followed by a blank,
    // with the row's result column (none: the first shown one) as its key.
    // The first line equal to the preselection (a leading "$" dropped) starts selected;
    // none when no line is. The dataset is left on its first row.
    // Throws std::invalid_argument for a shown or result column the dataset lacks.
    static PickList fromDataset(db::Dataset& dataset, const QStringList& shownColumns,
                                const QString& preselection, const QString& resultColumn = {});
    // Moves the dataset to the chosen line's row (no line counts as the first row).
    static void moveToLine(db::Dataset& dataset, int line);
    // Moves the dataset to the first row whose column holds the key (rows added or removed
    // since the lines were read do not shift it); at its end when no row does.
    static void moveToKey(db::Dataset& dataset, const QString& column, const QString& key);
};
