/*
 * Copies one document onto another number within the current centre and then resets the copy as a
 * new document. copyDocument() overwrites the target's header with the source's and replaces its
 * lines. afterCopy() then refreshes that header and derives the paid state and stock from it, so
 * it expects the copied header and lines to be in place already. Both work inside the given
 * transaction, so the caller commits or rolls back the whole copy.
 */
#include "documents/DocumentCopy.h"

#include <QStringList>

#include "core/login/Tobj_dph.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentLines.h"
#include "documents/DocumentRates.h"
#include "documents/DocumentSnapshot.h"
#include "documents/lifecycle/DocumentStock.h"
#include "documents/payments/DocumentPaymentState.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

DocumentCopy::DocumentCopy(db::Database& firm, db::Transaction& tx, DialogService& dialogs,
                           Tobj_dph& rates, const QString& centre)
    : db_(firm), tx_(tx), dialogs_(dialogs), rates_(rates), centre_(centre) {}

// The list is built once, on the first call, and shared by every later call.
const QStringList& DocumentCopy::clearedColumns() {
    static const QStringList columns = {
        QStringLiteral("UHRADA_DATUM"),
        QStringLiteral("DOKLAD"),
        QStringLiteral("ID_KONTROLNIHLASENI"),
        QStringLiteral("KH_IDENTIF_DOKLADU"),
        QStringLiteral("DATUM_DPH_KH"),
        QStringLiteral("DOBROPIS_DOKLAD"),
        QStringLiteral("ID_EET"),
        QStringLiteral("EET_CASTKA"),
        QStringLiteral("EET_TEXT"),
        QStringLiteral("EET_DAT_TRZBY"),
    };
    return columns;
}

const QStringList& DocumentCopy::resetLineColumns() {
    static const QStringList columns = {
        QStringLiteral("AKTUALIZUJ"),           QStringLiteral("LOCK"),
        QStringLiteral("JEDN_CENA_SKLAD"),      QStringLiteral("SKLADOVA_CENA1"),
        QStringLiteral("SKLADOVA_CENA_CELKEM"), QStringLiteral("KONC_KS"),
    };
    return columns;
}

// The target's old lines are deleted before the source's lines are inserted. This way the copy
// ends up with exactly the source's lines and none left over from before.
void DocumentCopy::copyDocument(const QString& kind, const QString& from, const QString& to) {
    const DocumentSnapshot source = DocumentSnapshot::read(db_, {centre_, KindCode(kind), from});
    const DocumentKey target{centre_, KindCode(kind), to};
    source.writeHeader(db_, tx_, target, {}, true);
    db::Query del(db_, tx_);
    del.setSql(QStringLiteral("delete from POHYB") + kWhereDocument);
    del.setParams({{QStringLiteral("KIND"), KindCode(kind)},
                   {QStringLiteral("CISLO"), to},
                   {QStringLiteral("STRED"), centre_}});
    del.execute();
    del.close();
    source.insertLines(db_, tx_, target, 0, resetLineColumns());
}

void DocumentCopy::afterCopy(const QString& kind, const QString& number, const Fresh& fresh) {
    QString sql = QStringLiteral(
        "update DOKLADY set DATUM_DPH = :DNES, DATUM_SKLAD = :DNES, DATUM_PRIJEM = :DNES, "
        "SPLATNOST = :SPLATNOST, VYSTAVIL = :VYSTAVIL, \"TIMESTAMP\" = :CAS, UHRAZENO_KC = 0, "
        "KOMPLETNE_UHRAZENO = 'F', UZAVRENO = 'F', ROK = :ROK, ZAUCTOVANO = 'F', "
        "ZAUCTOVANO2 = 'F'");
    // Each cleared column is appended as ", NAME = null". So apart from the fixed fields above,
    // clearedColumns() alone decides what else the copy loses.
    for (const QString& column : clearedColumns()) sql += u',' + column + QStringLiteral(" = null");
    db::Query q(db_, tx_);
    q.setSql(sql + kWhereDocument);
    // The due date is today plus dueDays (14 by default). The timestamp is bound as text in
    // day.month.year hour:minute:second form rather than as a date value.
    q.setParams({{QStringLiteral("DNES"), fresh.today},
                 {QStringLiteral("SPLATNOST"), fresh.today.addDays(fresh.dueDays)},
                 {QStringLiteral("VYSTAVIL"), fresh.userName},
                 {QStringLiteral("CAS"), fresh.now.toString(QStringLiteral("d.M.yyyy H:mm:ss"))},
                 {QStringLiteral("ROK"), fresh.year},
                 {QStringLiteral("KIND"), KindCode(kind)},
                 {QStringLiteral("CISLO"), number},
                 {QStringLiteral("STRED"), centre_}});
    q.execute();
    q.close();

    // The copy keeps its source's amounts: typed without lines, adjusted to a supplier's
    // invoice or summed at the rates of the source's date, they are not summed again here,
    // so a line at a rate the copy's list lacks is nothing to report.
    DocumentLines(db_, tx_, dialogs_, centre_)
        .pushHeader(kind, number, rates_, DocumentLines::UnknownRate::Silent);
    DocumentPaymentState::updateSaved(db_, tx_, {centre_, KindCode(kind), number});
    // Only kinds whose stock flags contain S move stock: DVF, DPF, PHO, MAL, DL, PS, PRP and PRV.
    // An unknown kind has no flags and is skipped.
    if (SkladovePriznakyDruhu(kind).contains(u'S'))
        DocumentStock::recount(
            db_, tx_, centre_, fresh.warehouse,
            DocumentStock::goodsItems(db_, tx_, centre_, KindCode(kind), number));
}
