#pragma once

#include <QString>

#include "platform/decimal/Decimal.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// What a printed tax document says about a supply charged without VAT to a VAT payer of
// another EU member state: goods are exempt (§ 64 of the VAT Act), on services the customer
// accounts for the tax (§ 9(1)). Other documents get no note.
class DocumentTaxNote {
public:
    struct Document {
        QString kind;     // DOKLAD_TYP
        QString vatType;  // TYP_DPH
        QString dic;      // the partner's VAT number
        Decimal zeroBase; // ZAKL0
        Decimal vat;      // DPH5 + DPH22
        bool goods = false;     // a line of goods without VAT
        bool services = false;  // a line of anything else without VAT
    };

    static QString goodsText();
    static QString servicesText();

    // The note, empty when the document needs none.
    static QString text(const Document& document);
    // The note of a stored document (its header and lines); empty when it is not found.
    static QString read(db::Database& firm, db::Transaction& tx, const QString& centre,
                        const QString& kind, const QString& number);
    // Whether a VAT number's prefix names an EU member state other than the Czech Republic.
    static bool otherMemberState(const QString& dic);
};
