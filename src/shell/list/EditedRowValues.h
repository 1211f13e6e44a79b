#pragma once

#include <QStringList>
#include <QVector>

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

private:
    bool inserting_ = false;
    QStringList names_;
    QVector<db::Value> values_;
};
