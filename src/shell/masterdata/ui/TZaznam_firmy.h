#pragma once

#include <functional>

#include "shell/masterdata/ui/TZaznamPolozky.h"

class QTabWidget;

// "Záznam databáze FIRMY": a firm's general data, six bank accounts, years and kind of
// books, and the data for the tax office.
class TZaznam_firmy : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit TZaznam_firmy(QWidget* parent = nullptr);

    QTabWidget* tabs() const { return PageControl1; }
    // Alt+Right / F6 and Alt+Left / F5: tabs 1, 2 and 4 only.
    void nextkarta();
    void prevkarta();
    // "Přenos z \"Obecné údaje\"".
    void Button1Click();
    // The bank-code pick (tests replace it): the chosen value of the list, or empty.
    std::function<QString()> pickBankCode;

protected:
    void FormShow() override;
    bool checkBeforeSave() override;

private:
    void addAccounts(QWidget* page, int first, int last);
    void focusOfTab(int index);

    QTabWidget* PageControl1 = nullptr;
};
