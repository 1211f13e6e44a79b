#pragma once

#include "shell/masterdata/ui/TZaznamPolozky.h"

// "Záznam databáze JPOHYBY ": a movement type (cash "P" or bank "B").
class Tzaz_jpohyby : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit Tzaz_jpohyby(QWidget* parent = nullptr);
};
