#pragma once

#include "shell/masterdata/ui/TZaznamPolozky.h"

class QGroupBox;

// "Záznam databáze OSNOVA": one account of the chart. The ID is normalised as it is typed
// (311 -> 311.0000) when the edit is left and an ID outside 000.0000 is not saved; the
// working columns of the trial balance are read-only on a panel that F11 shows.
class Tzaz_osnova : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit Tzaz_osnova(QWidget* parent = nullptr);

    QGroupBox* infoPanel() const { return info_; }
    void Zobraz_info();
    void DBEdit1Exit();

protected:
    void FormShow() override;
    bool checkBeforeSave() override;

private:
    QGroupBox* info_ = nullptr;
};
