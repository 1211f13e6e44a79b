#pragma once

#include <functional>

#include "shell/masterdata/ui/TDataPohledSeznam.h"

class Tzaz_denik;

// "DENIK": the journal list. Its functions: the sum of the marked rows, the re-edit of a
// document ("Vyeditovat doklad - DOKLAD" / "- SYMBOL", into the shared posting window), the
// document check against the source amounts, the check of the accounts against the chart and
// "Kontrola předvahy", the bulk change "Hromadné změny v DENIK". Rows are made by posting and removed by the re-edit only; the list
// edits a row's accounts and text.
class Tdp_denik2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    Tdp_denik2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    // "&Oprava": the row in the record window with only its accounts (unless the placeholder)
    // and its text editable; an internal document's row is shown read-only.
    void bt_opravaClick() override;
    Tzaz_denik* record() const { return record_; }
    void Kontrolnprepocet1Click();
    void VyeditovatdokladDOKLAD1Click();
    void VyeditovatdokladSYMBOL1Click();
    void Kontrolapredvahydokladu1Click();
    void Kontrolaexistenceuctu1Click();
    void Kontrolapredvahy1Click();
    // "Hromadné změny v DENIK" on the marked rows (none marked: the current row).
    void HromadnezmenyvDENIK1Click();

    // Text reports shown in the text preview (tests take the lines); landscape when wide.
    std::function<void(const QStringList&, bool wide)> showReport;
    // The document check's lines, added to what the text preview already shows.
    std::function<void(const QStringList&)> appendReport;
    // The scope of the document check (TFVyberCo); tests answer it.
    std::function<QString(int marked)> askScope;
    // Whether the user may change the journal (the books' rights letter), asked in each action.
    static std::function<bool()>& mayChangeJournal();

private:
    bool allowed();

    Tzaz_denik* record_ = nullptr;
};
