#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "shell/list/ui/TDataPohled0.h"

class RetailClosing;
class TMAL_UZAVER;

// The list of daily retail closings of the cost centre and warehouse ("Uzá&věrka prodeje").
class TDP_mal_uzaver2 : public TDataPohled0 {
    Q_OBJECT
public:
    TDP_mal_uzaver2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);
    ~TDP_mal_uzaver2() override;

    TMAL_UZAVER& record() { return *record_; }
    RetailClosing& rules() { return *rules_; }
    // The workbook of the location import (a file dialog in the program).
    std::function<QString()> chooseWorkbook;
    // Runs the record window (exec in the program; tests replace it).
    std::function<int(TMAL_UZAVER&)> runRecord;

    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    void bt_zrusitClick() override;
    void Pepoetkoncovchstavpooprav1Click();
    void Kontrolanvaznostidoklad1Click();
    void importumisteni1Click();

private:
    QString currentNumber() const;
    void afterChange();
    // The cost centre and warehouse in force now: the list follows a change of cost centre
    // and the rules work on the same place.
    void followPlace();

    std::unique_ptr<RetailClosing> rules_;
    TMAL_UZAVER* record_;
};
