#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class DialogService;
namespace db {
class Database;
class Transaction;
}  // namespace db

// The serial-number ledger of price-list items: the serial numbers written on their stock
// lines (VROBNI_CISLA, separated by ";"), with when each came in and went out and how many
// pieces of it are on stock. Each read adds to what earlier reads on the object found.
class Tobj_sn {
public:
    struct Row {
        QString sn;
        QDate datNakup;   // last purchase
        QDate datProdej;  // last sale
        int pocetNakup = 0;
        int pocetProdej = 0;
        int stavKs = 0;  // pocetNakup - pocetProdej
    };

    Tobj_sn(db::Database& firm, db::Transaction& tx);

    // Adds the serial numbers of the item's stock lines in the centre, in date order with
    // receipts before issues on one day. A sale is charged to the latest purchase of its
    // number still on stock; a sale of a number never bought shows with stav_ks -1.
    void NactiSN(const QString& centre, const QString& itemId);
    // NactiSN, then one message: every row with its purchase date and pieces on stock.
    void ZobrazObratySN(const QString& centre, const QString& itemId, DialogService& dialogs);
    // NactiSN, then the rows on stock (stav_ks above 0) as "SN   date   pieces".
    QStringList SeznamSNSkladem(const QString& centre, const QString& itemId);

    const QList<Row>& rows() const { return rows_; }
    // The serial numbers of one VROBNI_CISLA text, read up to its first empty field.
    static QStringList serialNumbers(const QString& text);

private:
    static QString rowLine(const Row& row);
    void sale(const QString& sn, const QDate& date);

    db::Database& db_;
    db::Transaction& tx_;
    QList<Row> rows_;
};
