#pragma once

#include "shell/masterdata/ui/TZaznamPolozky.h"

// "Záznam databáze JKONTO": an entry type with its split percentages and transit flag.
class Tzaz_jkonto : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit Tzaz_jkonto(QWidget* parent = nullptr);
};
