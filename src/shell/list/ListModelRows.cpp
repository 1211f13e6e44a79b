/*
 * Adapts a ListModel to the row interface of the go-to and find dialogs. Indices below the model's
 * rowCount are held rows; past them, streamTo opens a cursor over the rows after the held ones and
 * moves it one row at a time, numbering its rows on from the last held index, and text reads the
 * row the cursor stands on. setCurrentRow turns such a cursor row into a held one by locating its
 * key in the model, then reports the row through moveTo.
 */
#include "shell/list/ListModelRows.h"

#include "platform/db/Query.h"
#include "shell/list/ListModel.h"

ListModelRows::ListModelRows(ListModel& model, int currentRow, MoveTo moveTo)
    : model_(model), current_(currentRow), moveTo_(std::move(moveTo)) {}

ListModelRows::~ListModelRows() = default;

int ListModelRows::columnCount() const { return int(model_.fieldNames().size()); }

QString ListModelRows::columnName(int column) const { return model_.fieldNames().value(column); }

QString ListModelRows::columnTitle(int column) const {
    const int shown = model_.columnOfField(columnName(column));
    return shown < 0 ? columnName(column) : model_.headerData(shown, Qt::Horizontal).toString();
}

bool ListModelRows::columnVisible(int column) const {
    return model_.columnOfField(columnName(column)) >= 0;
}

// Reads the cursor on to the row; it starts after the rows the list holds.
bool ListModelRows::streamTo(int row) {
    // The cursor is made once; streamDone_ stays set when it runs out or could not be made, so
    // later calls do not reopen it. streamRow_ starts at the last held index, so the cursor's
    // first row becomes index rowCount().
    if (!stream_ && !streamDone_) {
        stream_ = model_.rowsAfterHeld();
        streamRow_ = model_.rowCount() - 1;
        if (!stream_) {
            // No keyset order: the list itself reads on.
            streamDone_ = true;
            while (row >= model_.rowCount() && model_.canFetchMore()) model_.fetchMore();
            return row < model_.rowCount();
        }
    }
    if (!stream_) return row < model_.rowCount();
    // The cursor only reads forward: a row between the held rows and streamRow_ that it already
    // passed gives false.
    while (streamRow_ < row && !streamDone_) {
        if (stream_->nextAcrossParts())
            ++streamRow_;
        else
            streamDone_ = true;
    }
    // With 200 held rows, asking for row 202 moves streamRow_ from 199 through 200 and 201 to 202,
    // and is true only if the cursor delivered all three rows.
    return streamRow_ == row && !streamDone_;
}

bool ListModelRows::hasRow(int row) {
    if (row < 0) return false;
    if (row < model_.rowCount()) return true;
    if (model_.atEnd()) return false;
    return streamTo(row);
}

int ListModelRows::lastRow() {
    // Reopening at the end makes the held rows end at the last row; the old cursor is dropped and
    // streamDone_ cleared so a later search past the held rows starts a new cursor after them.
    if (!model_.atEnd()) model_.openAtEnd();
    stream_.reset();
    streamDone_ = false;
    return model_.rowCount() - 1;
}

QString ListModelRows::text(int row, int column) {
    // A row neither held nor under the cursor gives an empty text.
    if (row < model_.rowCount()) return model_.value(row, column).trimmed();
    if (stream_ && row == streamRow_ && !streamDone_) return stream_->value(column).trimmed();
    return {};
}

void ListModelRows::setCurrentRow(int row) {
    // Key values are read from the cursor by field index before the cursor is dropped. If locate
    // fails, row keeps its cursor index.
    if (row >= model_.rowCount() && stream_ && row == streamRow_ && !streamDone_) {
        // A row the cursor found: the list is reopened around it.
        const QStringList keys = model_.rowKeyFields();
        QVector<db::Value> key;
        for (const QString& k : keys) key << stream_->value(stream_->fieldIndex(k));
        stream_.reset();
        if (model_.locate(keys, key)) row = model_.currentRow();
    }
    current_ = row;
    if (moveTo_) moveTo_(row);
}

std::optional<int> ListModelRows::findStarting(int column, const QString& text, bool number,
                                               bool fromStart) {
    // -1 makes the model search from its first row. No value means the order has no keyset form
    // and the caller walks the rows through hasRow and text; -1 leaves current_ unchanged.
    const std::optional<int> row =
        model_.findStarting(columnName(column), text, number, fromStart ? -1 : current_);
    // The model was reopened around the row found: the window follows it.
    if (row && *row >= 0) current_ = *row;
    return row;
}
