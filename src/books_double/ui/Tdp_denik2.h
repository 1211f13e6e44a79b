#pragma once

#include <functional>

#include "shell/masterdata/ui/TDataPohledSeznam.h"

// "DENIK": the journal list. Its functions: the sum of the marked rows, the re-edit of a
// document ("Vyeditovat doklad - DOKLAD" / "- SYMBOL", into the shared posting window), the
// document check against the source amounts, the check of the accounts against the chart and
// "Kontrola předvahy". Rows are made by posting and removed by the re-edit only.
class Tdp_denik2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    Tdp_denik2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    // Journal rows are not edited in the list (posting makes them, the re-edit takes them back).
    void bt_opravaClick() override {}
    void Kontrolnprepocet1Click();
    void VyeditovatdokladDOKLAD1Click();
    void VyeditovatdokladSYMBOL1Click();
    void Kontrolapredvahydokladu1Click();
    void Kontrolaexistenceuctu1Click();
    void Kontrolapredvahy1Click();

    // Text reports shown in the text preview (tests take the lines); landscape when wide.
    std::function<void(const QStringList&, bool wide)> showReport;
    // The scope of the document check (TFVyberCo); tests answer it.
    std::function<QString(int marked)> askScope;
    // Whether the user may change the journal (the books' rights letter), asked in each action.
    static std::function<bool()>& mayChangeJournal();

private:
    bool allowed();
};
