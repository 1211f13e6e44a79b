#pragma once

#include <QChar>
#include <QString>

#include <array>
#include <optional>

#include "platform/decimal/Decimal.h"

// The rules of the price-list card without the window: the EAN input and its check digit,
// and who may change the opening stock of an item.
class PriceListCard {
public:
    // A key typed into the EAN field: the Czech keyboard's number row gives the digit it
    // shares the key with ("+" 1, "ě" 2 ... "é" 0, capitals too); other keys stay.
    static QChar eanKey(QChar c);
    // The code as it is kept on leaving the field: 12 digits get their EAN-13 check digit,
    // anything else stays as typed.
    static QString completedEan(const QString& typed);
    // An empty code, or 12 digits followed by the right check digit.
    static bool eanValid(const QString& code);
    static QString invalidEanText() { return QStringLiteral("EAN kód není platný !"); }

    // The opening stock and price ("Počáteční stav", "Počáteční cena") are the supervisor's:
    // for anyone else a save that changes either of them (a new item: gives either a value
    // other than 0) is refused with the reason; empty when the save may go on. The values
    // are compared as numbers ("10" equals "10,0000").
    static QString openingRefusal(bool supervisor, const QString& qtyBefore,
                                  const QString& priceBefore, const QString& qtyNow,
                                  const QString& priceNow);

    // The price recalculation of the card (PrepocetCen): the VAT multiplier of the item's
    // rate code ("22" basic, "5" first reduced, "4" second reduced, anything else none) from
    // today's rates, levels A-D and the stock price with VAT, the ratios of the levels to
    // the stock price (E-H taken without VAT) while the stock price is above 0.001, and the
    // tied levels E-H set from A-D with VAT rounded to the step.
    struct Prices {
        std::array<Decimal, 4> withoutVat;  // PC_A..PC_D
        std::array<Decimal, 4> withVat;     // PC_E_SDPH..PC_H_SDPH
        Decimal stockPrice;                 // SKLADOVA_CENA
        QString rate;                       // SAZBA_DPH
    };
    struct Rates {
        Decimal rate1, rate2, rate3;  // first reduced, basic, second reduced (percent)
    };
    struct Ties {
        std::array<bool, 4> tied{};  // E..H tied to A..D
        Decimal step = Decimal(1);
    };
    struct Shown {
        std::array<QString, 4> levelsWithVat;  // 2 decimals
        QString stockWithVat;
        std::array<QString, 8> ratios;  // A..H, empty without a stock price
        std::array<std::optional<Decimal>, 4> tiedValues;  // E..H for the tied levels
    };
    static Decimal vatMultiplier(const QString& rate, const Rates& rates);
    // A price field's text as the card shows it: blanks between the thousands, up to six
    // decimals after the comma with a blank after the third ("1 234,567 8"); a text that is
    // no number stays as typed.
    static QString priceText(const QString& text);

    // "Ukázat": the picture named in OBRAZEK_NAME as an absolute path to open, only when it
    // is an existing file of a picture type (by its ending); empty otherwise, so a name
    // brought in by an import never starts a program or opens anything else.
    static QString pictureToShow(const QString& name);
    static Shown PrepocetCen(const Prices& prices, const Rates& rates, const Ties& ties);
};
