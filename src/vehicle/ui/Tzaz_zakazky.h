#pragma once

#include "shell/masterdata/ui/TZaznamPolozky.h"

// The record window of an accounting job.
class Tzaz_zakazky : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit Tzaz_zakazky(QWidget* parent = nullptr);
};
