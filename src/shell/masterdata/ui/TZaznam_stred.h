#pragma once

#include "shell/masterdata/ui/TZaznamPolozky.h"

// The record window of a cost centre.
class TZaznam_stred : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit TZaznam_stred(QWidget* parent = nullptr);
};
