#pragma once

#include <QString>

#include <functional>
#include <QVector>

#include "platform/db/Value.h"

#include "shell/list/ListWindowLogic.h"
#include "shell/masterdata/ui/TZaznamPolozky.h"

class QLabel;
class QLineEdit;
class QTabWidget;

// "Záznam databáze CENÍK": the card of one price-list item, over the row its list window put
// into insert or edit state. The EAN gets its check digit and is checked on leaving the
// field (PriceListCard); the opening stock is writable for the supervisor only, and the save
// refuses anyone else's change of it. F9 shows the item's movements; Alt+Left / Alt+Right
// (F5 / F6) step through the pages.
class TZaznam_cenik : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit TZaznam_cenik(ListWindowEnv env, QWidget* parent = nullptr);

    QTabWidget* pages() const { return PageControl1; }
    QLabel* eanLabel() const { return eanLabel_; }
    // Leaving the EAN field: the check digit added, the field coloured by validity and an
    // invalid code reported.
    void EANExit();
    void ZobrazPohyby();  // F9
    // Recalculates the shown prices with VAT, the ratios to the stock price and the tied
    // levels E-H (leaving a price, AP_KC or the VAT rate, and at show).
    void PrepocetCen();
    // The computed boxes: "A".."D" with VAT, "SKLAD" the stock price with VAT, "RA".."RH" the
    // ratios.
    QLineEdit* computed(const QString& name) const;
    void UkazatClick();  // "Ukázat": the product's picture
    std::function<void(const QString& path)> openPicture;
    void PrevKarta();
    void NextKarta();
    // What goes with the card's save (its lines' type and the stock recount): run after the
    // post in the same step, a failure takes the post back too and keeps the card as typed.
    std::function<void()> withSave;
    void bt_okClick() override;

protected:
    void FormShow() override;
    bool checkBeforeSave() override;

private:
    void colourEan(bool valid);
    void showTies();

    ListWindowEnv env_;
    QTabWidget* PageControl1 = nullptr;
    QLabel* eanLabel_ = nullptr;
    QString openingQty_;    // the opening stock and price as the row came in
    QString openingPrice_;
    bool ratesRefused_ = false;  // the missing rate of today was said
    QVector<db::Value> openingRow_;  // the same in the row
    bool movingOnFromEan_ = false;  // Enter has checked the code and moves on
};
