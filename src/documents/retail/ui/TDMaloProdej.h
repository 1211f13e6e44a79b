#pragma once

#include <functional>

#include "documents/lines/ui/TDSpecifikace.h"
#include "platform/decimal/Decimal.h"

class QLabel;
class RetailSale;
class TDVratka;

// The quick retail sale at the till: the lines window of one sale with the total, the payment
// (F8), the card part, the change calculator (F11) and "Tisk+Nový (F12)". OK saves the sale,
// Esc (or closing) abandons an unsaved one with its lines. Lines cannot be reopened here.
class TDMaloProdej : public TDSpecifikace {
    Q_OBJECT
public:
    TDMaloProdej(db::Database& firm, RetailSale& sale, QWidget* parent = nullptr);

    // The change calculator shown after a cash sale (modal in the program; tests replace it).
    std::function<void(TDVratka&)> showChange;
    // Writes the receipt of the saved sale (the cash-register files in the program).
    std::function<void()> printReceipt;

    QLabel* totalLabel() const { return celkem_; }
    QLabel* paymentLabel() const { return platba_; }
    QLineEdit* cardEdit() const { return kartou_; }

    void PrepocetCelkem();
    void Label5Click();
    void BKasaClick();
    void BTiskClick();
    bool Button6Click();
    void accept() override;
    void reject() override;

protected:
    // One recount of the total per refill of the grid, not one per cell.
    void filled() override;

private:
    void showPayment();
    // The card part as the field says for a cash sale (0 for a text that is no amount).
    Decimal cardPart() const;

    RetailSale& sale_;
    QLabel* celkem_;
    QLabel* platba_;
    QLabel* kartouLabel_;
    QLineEdit* kartou_;
};
