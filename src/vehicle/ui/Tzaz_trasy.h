#pragma once

#include "shell/masterdata/ui/TZaznamPolozky.h"

// The record window of a usual route ("Obvyklé trasy").
class Tzaz_trasy : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit Tzaz_trasy(QWidget* parent = nullptr);
};
