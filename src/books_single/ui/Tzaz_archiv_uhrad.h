#pragma once

#include "shell/masterdata/ui/TZaznamPolozky.h"

// "Archiv úhrad v JUCTO": one payment of an earlier year; "celkem Kč" is always the sum of
// the five parts.
class Tzaz_archiv_uhrad : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit Tzaz_archiv_uhrad(QWidget* parent = nullptr);
    void sumParts();

protected:
    bool checkBeforeSave() override;
};
