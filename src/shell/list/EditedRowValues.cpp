#include "shell/list/EditedRowValues.h"

#include "platform/db/Dataset.h"

EditedRowValues::EditedRowValues(const db::Dataset& row)
    : inserting_(row.state() == db::DatasetState::Insert), names_(row.fieldNames()) {
    for (const QString& n : names_) values_ << row.field(n);
}

void EditedRowValues::restore(db::Dataset& row) const {
    if (row.state() == db::DatasetState::Browse) {
        if (inserting_)
            row.append();
        else
            row.edit();
    }
    for (int i = 0; i < names_.size(); ++i)
        if (!(inserting_ && names_[i] == QLatin1String("AIC"))) row.setField(names_[i], values_[i]);
}
