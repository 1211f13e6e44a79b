#pragma once

#include "shell/masterdata/ui/TZaznamPolozky.h"

// The record window of a postal code: "PSČ" and "Město".
class TZaz_psc : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit TZaz_psc(QWidget* parent = nullptr);
};
