#pragma once

#include "shell/masterdata/ui/TZaznamPolozky.h"

// The record window of an hourly rate.
class Tzaz_hod_saz : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit Tzaz_hod_saz(QWidget* parent = nullptr);

protected:
    // The fields of a rate, shared with the adjusted rate's window.
    void addRateFields(QFormLayout* form);
};
