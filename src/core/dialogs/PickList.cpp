/*
 * Builds the lines of the pick-one dialog from a list, a ";"-separated text, a number range or a
 * dataset, chooses which line starts selected, and moves a dataset back to the row the user chose.
 */
#include "core/dialogs/PickList.h"

#include <stdexcept>

#include "core/text/Strings.h"
#include "platform/db/Dataset.h"

namespace {

// Closing and opening again puts the dataset on its first row; every dataset walk below starts
// from here.
void reopen(db::Dataset& dataset) {
    dataset.close();
    dataset.open();
}

}  // namespace

PickList PickList::fromList(const QStringList& lines, const QString& preselection) {
    PickList pick{lines, lines.isEmpty() ? -1 : 0};
    if (!preselection.isEmpty() && lines.contains(preselection))
        pick.selected = int(lines.indexOf(preselection));
    return pick;
}

PickList PickList::fromText(const QString& text, const QString& preselection) {
    QStringList lines;
    SplitToList(text, u";", lines);
    return fromList(lines, preselection);
}

PickList PickList::fromRange(int from, int to, int current) {
    QStringList lines;
    // From 3 to 5 gives lines "3", "4", "5"; a from above to gives no lines and so no selection.
    for (int n = from; n <= to; ++n) lines << QString::number(n);
    return fromList(lines, QString::number(current));
}

PickList PickList::fromDataset(db::Dataset& dataset, const QStringList& shownColumns,
                               const QString& preselection, const QString& resultColumn) {
    reopen(dataset);
    const QString keyColumn =
        !resultColumn.isEmpty() ? resultColumn : shownColumns.value(0);
    for (const QString& column : shownColumns + QStringList{keyColumn})
        if (dataset.fieldIndex(column) < 0)
            throw std::invalid_argument(("Pole " + column + " v datech není").toStdString());
    PickList pick;
    for (; !dataset.eof(); dataset.next()) {
        QString line;
        for (const QString& column : shownColumns) line += dataset.field(column).trimmed() + u' ';
        pick.lines << line;
        pick.keys << dataset.field(keyColumn).trimmed();
    }
    // The walk left the dataset at its end; reopening puts it back on the first row for the
    // caller.
    reopen(dataset);
    const QString wanted = preselection.startsWith(u'$') ? preselection.mid(1) : preselection;
    pick.selected = int(pick.lines.indexOf(wanted));
    return pick;
}

void PickList::moveToLine(db::Dataset& dataset, int line) {
    reopen(dataset);
    // Stops at the end, so a line past the last row leaves the dataset at its end; a negative line
    // leaves it on the first row.
    for (int i = 0; i < line && !dataset.eof(); ++i) dataset.next();
}

void PickList::moveToKey(db::Dataset& dataset, const QString& column, const QString& key) {
    // The field is trimmed before comparing, as fromDataset trimmed the keys it read.
    reopen(dataset);
    while (!dataset.eof() && dataset.field(column).trimmed() != key) dataset.next();
}
