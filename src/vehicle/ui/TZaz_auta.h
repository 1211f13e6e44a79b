#pragma once

#include "shell/masterdata/ui/TZaznamPolozky.h"

// The record window of a car ("Auta").
class TZaz_auta : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit TZaz_auta(QWidget* parent = nullptr);
};
