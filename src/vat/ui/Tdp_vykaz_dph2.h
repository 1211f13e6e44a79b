#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "shell/masterdata/ui/TDataPohledSeznam.h"

class TVyb_dph;

// "Výkaz DPH": the stored VAT report rows; "&Další" makes the report of a chosen period,
// "&Sestavy" prints it with the figures of the VAT return in the report variables 49-67.
class Tdp_vykaz_dph2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    Tdp_vykaz_dph2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    void bt_dalsiClick() override;
    void bt_sestavyClick() override;
    // Fills the report variables for the period of the current row.
    void setSummaryVariables();
    // "Přenesená daňová povinnost §92a": the two listings of the current row's period in
    // "V-ORKA/Exporty pro daňovou správu" under `exportRoot` (the desktop unless set).
    void Penesendaovpovinnost92a1Click();
    QString exportRoot;

    // The picked period item and whether only the current centre counts; nothing when the
    // dialog was not closed with OK. Tests answer it.
    struct Choice {
        QString item;
        bool onlyCurrentCentre = false;
    };
    std::function<std::optional<Choice>(const QStringList& items)> choosePeriod;

private:
    TVyb_dph* periodDialog_;  // kept for the window's life
};
