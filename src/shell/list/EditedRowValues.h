#pragma once

#include <QStringList>
#include <QVector>

#include <functional>

#include "platform/db/Value.h"

namespace db {
class Dataset;
}

// The values of a row being edited, taken before a save that may fail part way (after the
// post, in what goes with it): given back, they put the row into editing again as the user
// left it, so the window keeps the typed work. A new row is appended again, without the key
// the failed insert gave it.
class EditedRowValues {
public:
    explicit EditedRowValues(const db::Dataset& row);
    void restore(db::Dataset& row) const;

    // Posts the row and runs what goes with its save under one savepoint of the row's
    // transaction: a failure of either takes both back, puts the row into editing again as
    // typed and is thrown on, so nothing of the attempt is left for a later commit.
    static void postWith(db::Dataset& row, const QString& savepoint,
                         const std::function<void()>& follow);

private:
    bool inserting_ = false;
    QStringList names_;
    QVector<db::Value> values_;
};
