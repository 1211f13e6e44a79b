#pragma once

#include <utility>

#include "shell/masterdata/ui/TZaznamPolozky.h"

// "Archiv úhrad v JUCTO": one payment of an earlier year; "celkem Kč" is always the sum of
// the five parts. A new row takes the highest AIC + 1 when it is stored, taking the next one
// when another workstation stored that key meanwhile; the paid documents follow the save
// (PaymentArchive).
class Tzaz_archiv_uhrad : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit Tzaz_archiv_uhrad(QWidget* parent = nullptr);
    void sumParts();
    void bt_okClick() override;

protected:
    void FormShow() override;

private:
    std::pair<QString, QString> former_;  // centre and symbol when the window opened
};
