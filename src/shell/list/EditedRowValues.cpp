/*
 * Copies a dataset row's field values and insert state, and writes them back after a failed save.
 * postWith puts the post and a follow-up step under one savepoint, so a failure in either undoes
 * both.
 */
#include "shell/list/EditedRowValues.h"

#include "platform/db/Dataset.h"
#include "platform/db/Savepoint.h"

EditedRowValues::EditedRowValues(const db::Dataset& row)
    : inserting_(row.state() == db::DatasetState::Insert), names_(row.fieldNames()) {
    for (const QString& n : names_) values_ << row.field(n);
}

void EditedRowValues::restore(db::Dataset& row) const {
    // Editing is restarted only when the row is browsing; a row still in insert or edit state
    // keeps that state and just gets the values.
    if (row.state() == db::DatasetState::Browse) {
        if (inserting_)
            row.append();
        else
            row.edit();
    }
    for (int i = 0; i < names_.size(); ++i)
        if (!(inserting_ && names_[i] == QLatin1String("AIC"))) row.setField(names_[i], values_[i]);
}

void EditedRowValues::postWith(db::Dataset& row, const QString& savepoint,
                               const std::function<void()>& follow) {
    const EditedRowValues typed(row);
    db::Savepoint sp(row.database(), row.transaction(), savepoint);
    try {
        row.post();
        follow();
        sp.release();
    } catch (...) {
        // The rollback comes before the restore, and the caught exception is rethrown unchanged.
        sp.rollback();
        typed.restore(row);
        throw;
    }
}
