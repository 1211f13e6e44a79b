#pragma once

#include "vehicle/ui/Tzaz_hod_saz.h"

// The record window of an hourly rate adjusted for a client and/or job: F2 in "ID sazby"
// copies a rate, in the client and job fields picks a partner or a work job.
class Tzaz_hod_saz2 : public Tzaz_hod_saz {
    Q_OBJECT
public:
    explicit Tzaz_hod_saz2(QWidget* parent = nullptr);
};
