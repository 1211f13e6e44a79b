#pragma once

#include <QChar>
#include <QString>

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
};
