#pragma once

#include <functional>

#include "shell/masterdata/ui/TDataPohledSeznam.h"

// "Příkazy k úhradě": the payment orders of the current cost centre. Its function
// "Export příkazu do banky" writes the current order's two files for the bank into
// "internetbanking/podklady" in the program folder. Orders are made through Tobj_prikaz;
// until the record window comes, the list itself does not add, change, copy or delete rows.
class Tdp_prikazy2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    Tdp_prikazy2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    void Exportpkazudobanky1Click();
    // The folder of the bank files; tests point it elsewhere.
    static QString slozkaExportu();

    // Whether the last export wrote its files.
    bool lastExportOk() const { return lastExportOk_; }

private:
    bool lastExportOk_ = false;
};
