#pragma once

#include <QKeySequence>
#include <QStringList>

#include <functional>
#include <memory>

#include "shell/list/ui/TDataPohled0.h"

namespace db {
class Database;
class Dataset;
class Transaction;
}  // namespace db

// The list-window base with what the master-data lists share: the row of the current
// record read for its record window, a new row, the marked rows' keys, and items of the
// functions menu.
class TZaznam0;
class TZaznamPolozky;

class TDataPohledSeznam : public TDataPohled0 {
    Q_OBJECT
public:
    using TDataPohled0::TDataPohled0;

    db::Database& database() { return logic().database(); }
    db::Transaction& tx();
    bool isEnabled(const char* buttonName) const;

    // The current row of the list, read by its key with the table's update statements;
    // null when the list has no row.
    std::unique_ptr<db::Dataset> currentRecord();
    std::unique_ptr<db::Dataset> newRecord();
    // The field's values of the marked rows, or of the current row when none is marked.
    QStringList markedOrCurrent(const QString& field);
    // The fields' values of the marked rows, or of the current row when none is marked.
    QList<QVector<db::Value>> markedOrCurrentRows(const QStringList& fields);
    QString currentValue(const QString& field);
    // Makes the row with the ID current, reading the list on to it wherever it is; false
    // when the list has none.
    bool standOn(const QString& id);
    // A function of the window's "Funkce" menu; with a key, the key runs it in the list too.
    QAction* addFunction(const QString& caption, const QString& name, std::function<void()> run,
                         const QKeySequence& key = {});

    // The second half of new and edit: the new row (given the values of the list's parameters
    // that name its columns, then filled by `prepare`) or the current row
    // put into edit state, shown in the record window with an ID that belongs to the view's
    // key writable only for a new row, unless the view lets its records' IDs change. False
    // when there was no row or it was not saved.
    using Prepare = std::function<void(db::Dataset&)>;
    enum class IdOnEdit { Fixed, Writable };
    bool editNewIn(TZaznamPolozky& record, const Prepare& prepare = {});
    bool editCurrentIn(TZaznamPolozky& record, const Prepare& prepare = {},
                       IdOnEdit id = IdOnEdit::Fixed);
};
