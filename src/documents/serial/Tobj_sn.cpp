/*
 * Builds a ledger of serial numbers for one item in one cost centre from the serial-number texts
 * on its stock lines. NactiSN reads those lines in date order and splits each text with
 * serialNumbers. A receipt adds a new Row with one piece on stock, and an issue is charged by sale
 * to an existing row or opens a row of its own. rows_ is never cleared, so each NactiSN call adds
 * to what earlier calls found. ZobrazObratySN and SeznamSNSkladem both call NactiSN first and then
 * format rows_ with rowLine.
 */
#include "documents/serial/Tobj_sn.h"

#include "platform/db/Query.h"
#include "platform/db/Value.h"
#include "platform/dialogs/DialogService.h"

Tobj_sn::Tobj_sn(db::Database& firm, db::Transaction& tx) : db_(firm), tx_(tx) {}

QStringList Tobj_sn::serialNumbers(const QString& text) {
    QStringList numbers;
    // The fields are read up to the first empty one.
    for (const QString& field : text.split(u';')) {
        const QString sn = field.trimmed();
        // Reading stops at the first empty field, so " A1 ; B2 ;; C3" yields A1 and B2 only, and a
        // trailing ";" adds nothing.
        if (sn.isEmpty()) break;
        numbers << sn;
    }
    return numbers;
}

void Tobj_sn::NactiSN(const QString& centre, const QString& itemId) {
    db::Query q(db_, tx_);
    // Only stock lines (SKLAD = 'T') are read. Receipts sort before issues on the same day, so a
    // number bought and sold that day already has its purchase row when the sale is charged; kind,
    // number and PORADI keep the order stable.
    q.setSql(QStringLiteral(
        "select DATUM, PRIJEM, VROBNI_CISLA from POHYB where STRED = :STRED and ID_CENIK = :ID "
        "and VROBNI_CISLA is not null and SKLAD = 'T' "
        "order by DATUM, case when PRIJEM = 'T' then 0 else 1 end, DOKLAD_TYP, CISLO_DOKLADU, "
        "PORADI"));
    q.setParams({{QStringLiteral("STRED"), centre}, {QStringLiteral("ID"), itemId}});
    q.execute();
    while (q.next()) {
        const QDate date = q.value(0).toDate();
        // Only a trimmed "T" counts as a receipt; any other PRIJEM value, null included, is
        // treated as a sale.
        const bool purchase = q.value(1).trimmed() == u"T";
        for (const QString& sn : serialNumbers(q.value(2).toString())) {
            // A repeated purchase of the same number adds a further row with one piece on stock
            // instead of adding to the earlier row.
            if (purchase)
                rows_.push_back({sn, date, {}, 1, 0, 1});
            else
                sale(sn, date);
        }
    }
}

void Tobj_sn::sale(const QString& sn, const QDate& date) {
    // The latest purchase of the number that is still on stock; failing that, its latest row.
    int at = -1;
    // Scans from the newest row backwards: the first row of this number still on stock wins;
    // otherwise `at` keeps the newest row of the number. For rows X(0 on stock) then X(1 on
    // stock), the second is charged.
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        if (rows_[i].sn != sn) continue;
        if (rows_[i].stavKs > 0) {
            at = i;
            break;
        }
        if (at < 0) at = i;
    }
    // A number never bought gets a row with no purchase date, one sale and -1 on stock.
    if (at < 0) {
        rows_.push_back({sn, {}, date, 0, 1, -1});
        return;
    }
    Row& row = rows_[at];
    row.datProdej = date;
    ++row.pocetProdej;
    // Recounted from the counts, so a second sale charged to a row bought once leaves 1 - 2 = -1.
    row.stavKs = row.pocetNakup - row.pocetProdej;
}

QString Tobj_sn::rowLine(const Row& row) {
    return row.sn + QStringLiteral("   ") + db::Value(row.datNakup).toString() +
           QStringLiteral("   ") + QString::number(row.stavKs);
}

void Tobj_sn::ZobrazObratySN(const QString& centre, const QString& itemId, DialogService& dialogs) {
    NactiSN(centre, itemId);
    // A title line and an empty line come before the rows.
    QStringList lines{QStringLiteral("Obraty SN pro ") + centre + u' ' + itemId, QString()};
    for (const Row& row : rows_) lines << rowLine(row);
    dialogs.showMessage(lines.join(u'\n'));
}

QStringList Tobj_sn::SeznamSNSkladem(const QString& centre, const QString& itemId) {
    NactiSN(centre, itemId);
    QStringList list;
    // Rows at 0 or below, sales of numbers never bought among them, are left out.
    for (const Row& row : rows_)
        if (row.stavKs > 0) list << rowLine(row);
    return list;
}
