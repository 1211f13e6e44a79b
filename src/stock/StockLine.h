#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

#include "platform/decimal/Decimal.h"

// One stock movement: a POHYB line with SKLAD 'T' of the cost centre and warehouse, as the
// two stock engines read it, with the stock columns it holds and the ones an engine computed.
struct StockLine {
    // Key and inputs.
    QString dokladTyp;  // trimmed ("DL " reads as "DL")
    QString cislo;
    std::int64_t poradi = 0;
    QDate datum;
    QString prijem;  // "T" receipt side, "F" issue side
    Decimal ks;      // as stored, with its sign
    Decimal jednCena;
    Decimal spreadShare;  // REFERENCNI_CENA: the secondary costs spread onto a unit (or taken off)
    bool locked = false;       // LOCK not null: the engines keep its stock columns
    QString link;              // the line's DOBROPIS_DOKLAD, else its document header's
    bool needsRepair = false;  // a price or quantity column is null (and the line is not locked)

    // Stock columns as stored (null while never written).
    std::optional<Decimal> storedPrice;    // JEDN_CENA_SKLAD
    std::optional<Decimal> storedAverage;  // SKLADOVA_CENA1
    std::optional<Decimal> storedValue;    // SKLADOVA_CENA_CELKEM
    std::optional<Decimal> storedEndQty;   // KONC_KS
    QString storedTyp;                     // TYP_POLOZKY

    // Computed by an engine.
    bool done = false;
    Decimal price;    // unit stock price of the movement
    Decimal average;  // unit stock price after the movement
    Decimal value;    // stock value of the line
    Decimal endQty;   // quantity on stock after the movement

    // An issue is the issue side with a positive quantity or the receipt side with a negative
    // one; everything else (a zero quantity too) is a receipt.
    bool isIssue() const {
        return (prijem == u"F" && ks.sign() > 0) || (prijem == u"T" && ks.sign() < 0);
    }
    Decimal qty() const { return ks.abs(); }
    Decimal signedQty() const { return isIssue() ? -qty() : qty(); }
    // Lines priced through their link: credit notes and returns.
    bool linkedIssue() const;
    bool linkedReceipt() const;
    QString label() const { return dokladTyp + u'-' + cislo + u'/' + QString::number(poradi); }
    bool sameKey(const QString& typ, const QString& number, std::int64_t n) const {
        return dokladTyp == typ && cislo == number && poradi == n;
    }
};

// The stock card of an item: a CENIK row of the cost centre and warehouse.
struct StockCard {
    QString id;
    QString typ;  // TYP_POLOZKY, blank padding removed
    Decimal openingQty;
    Decimal openingPrice;
    std::optional<Decimal> inventuraKs;
    std::optional<Decimal> storedSkladem;
    std::optional<Decimal> storedSkladovaCena;
    std::optional<Decimal> storedLetosni;
    std::optional<Decimal> storedInventuraDiference;

    // Computed by an engine.
    Decimal skladem;
    Decimal skladovaCena;
    Decimal stockValue;                    // the value left: opening value + receipts - issues
    std::optional<Decimal> letosniPohyby;  // the signed sum of the movements
    std::optional<Decimal> inventuraDiference;
    bool shortage = false;  // the stock went below zero on the way (priced from later receipts)

    bool isGoods() const { return typ.startsWith(u'Z'); }
    // Starts an engine's run: false (and 0 on stock at 0) for an item that is not goods.
    bool startCount();
    // Ends it with the quantity and value left after the lines.
    void finishCount(Decimal qty, Decimal value, const std::vector<StockLine>& lines);
};

// The order of movements both engines walk and the movements window lists: by date, on one
// date the receipt side (PRIJEM "T") before the issue side, then by document number, line
// number and document kind (documents of several kinds may share a number). A return
// (PRIJEM "T", KS < 0) keeps its place among the receipts of its date. The lines read from
// the database come in this order already.
void SortStockLines(std::vector<StockLine>& lines);
