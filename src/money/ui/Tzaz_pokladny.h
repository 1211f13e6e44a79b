#pragma once

#include "shell/masterdata/ui/TZaznamPolozky.h"

// The record window of one cash desk of the cost centre.
class Tzaz_pokladny : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit Tzaz_pokladny(QWidget* parent = nullptr);
};
