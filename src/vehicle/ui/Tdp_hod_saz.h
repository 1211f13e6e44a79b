#pragma once

#include "vehicle/ui/WorkListWindow.h"

class Tzaz_hod_saz;

// The list of the hourly rates, shared by all cost centres ("Hodinové sazby").
class Tdp_hod_saz : public WorkListWindow {
    Q_OBJECT
public:
    Tdp_hod_saz(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    Tzaz_hod_saz* record() const;
};
