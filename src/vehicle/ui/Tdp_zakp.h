#pragma once

#include "vehicle/ui/WorkListWindow.h"

class Tzaz_zakp;

// The list of the work jobs of the cost centre ("Zakázky pracovní"); closed jobs on silver.
class Tdp_zakp : public WorkListWindow {
    Q_OBJECT
public:
    Tdp_zakp(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    Tzaz_zakp* record() const;

protected:
    void presets(db::Dataset& row) override;
    void Barvy_radku(int row, MainWindowServices::CellColours& colours) override;
};
