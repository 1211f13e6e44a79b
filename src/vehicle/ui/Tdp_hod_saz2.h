#pragma once

#include "vehicle/ui/WorkListWindow.h"

class Tzaz_hod_saz2;

// The list of the hourly rates adjusted for a client or job ("Hodinové sazby upravené").
class Tdp_hod_saz2 : public WorkListWindow {
    Q_OBJECT
public:
    Tdp_hod_saz2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    Tzaz_hod_saz2* record() const;
};
