#pragma once

#include "vehicle/ui/WorkListWindow.h"

class Tzaz_vykaz_prace;

// The list of the work reports of the cost centre ("Výkaz práce").
class Tdp_vykaz_prace : public WorkListWindow {
    Q_OBJECT
public:
    Tdp_vykaz_prace(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    Tzaz_vykaz_prace* record() const;
    void bt_dalsiClick() override;
    void bt_opravaClick() override;

protected:
    void presets(db::Dataset& row) override;
};
