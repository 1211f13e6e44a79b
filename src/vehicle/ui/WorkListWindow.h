#pragma once

#include <functional>

#include "shell/masterdata/ui/TDataPohledSeznam.h"

// The base of the work-record lists (work jobs, work reports, hourly rates, adjusted rates),
// which have no record in the view catalogue: the view comes from Tdm2 (bound to the current
// cost centre) as the window is built. New rows take their AIC from the table's
// generator and the descendant's presets; both new and edit end in the record window.
class WorkListWindow : public TDataPohledSeznam {
    Q_OBJECT
public:
    WorkListWindow(ListWindowEnv env, const Tdatapohled& view, QWidget* parent,
                   TZaznamPolozky* record);

    TZaznamPolozky* recordWindow() const { return record_; }
    void bt_dalsiClick() override;
    void bt_opravaClick() override;

protected:
    void On_FormCreate() override;
    virtual void presets(db::Dataset& row) {}

private:
    TZaznamPolozky* record_;
};
