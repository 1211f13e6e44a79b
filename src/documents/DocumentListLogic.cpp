/*
 * Applies the rules of one document kind's list to the ListWindowLogic it wraps; the kind comes
 * from the view's Kod_nahradni, and the database, transaction, centre, dialogs and model are taken
 * from the list at each call. Numbering, copying, payment state and row colours go to their own
 * helpers with that kind and centre, and a new DocumentCopy is built for each copy call. Writes
 * are kept by commitRetaining, which leaves the list's transaction open.
 */
#include "documents/DocumentListLogic.h"

#include <QStringList>

#include "core/dbhelpers/SystemInfo.h"
#include "documents/DocumentNumbering.h"
#include "documents/lookups/DocumentLookups.h"
#include "documents/payments/DocumentPaymentState.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/list/ListQueryBuilder.h"
#include "shell/list/ListWindowLogic.h"

namespace {

const QString kYearFilled = QStringLiteral("doklady_rok_ok");

}  // namespace

DocumentListLogic::DocumentListLogic(ListWindowLogic& list, Tobj_dph& rates)
    : list_(list), rates_(rates) {}

QString DocumentListLogic::kind() const { return KindCode(list_.view().Kod_nahradni); }

void DocumentListLogic::fillYearsOnce() {
    db::Database& firm = list_.database();
    db::Transaction& tx = *list_.env().tx;
    // Any non-empty value under the system-info key marks the firm database as done and skips the
    // fill.
    if (!GetSystemInfo(firm, tx, kYearFilled, QString()).isEmpty()) return;
    DocumentLookups::DoplnRokDokladu(firm, tx, false);
    // The mark is set only after the fill returned, so a fill that throws leaves it unset and the
    // next call tries again.
    SetSystemInfo(firm, tx, kYearFilled, QStringLiteral("ok"));
    tx.commitRetaining();
}

RowTextColour DocumentListLogic::rowColour(int row) const {
    const ListModel& m = list_.model();
    const auto text = [&](const char* f) { return m.value(row, QString::fromLatin1(f)).trimmed(); };
    const DocumentRowState state{m.value(row, QStringLiteral("UHRAZENO_KC")).toDecimal(),
                                 m.value(row, QStringLiteral("CELKEMKC")).toDecimal(),
                                 text("UZAVRENO"), text("KOMPLETNE_UHRAZENO"), text("FIRMA_ID")};
    return DocumentRowColour(kind(), state, list_.env().costCentre);
}

QString DocumentListLogic::controlSums(const QList<int>& rows) const {
    const ListModel& m = list_.model();
    Decimal net, total, paid;
    // For rows with totals 121 and 242 and payments 121 and 0 the text shows 363 with VAT, 121
    // paid and a debt of 242; an empty list gives zeros and a count of 0.
    for (int row : rows) {
        net += m.value(row, QStringLiteral("CELKEM_BEZ_DPH")).toDecimal();
        total += m.value(row, QStringLiteral("CELKEMKC")).toDecimal();
        paid += m.value(row, QStringLiteral("UHRAZENO_KC")).toDecimal();
    }
    const auto n = [](Decimal d) { return d.toString(-1, u','); };
    return QStringLiteral("Kontrolní součty \r\rCelkem BEZ dph = ") + n(net) +
           QStringLiteral("\rCelkem S dph = ") + n(total) + QStringLiteral("\rCelkem uhrazeno = ") +
           n(paid) + QStringLiteral("\rCelkem dluh = ") + n(total - paid) +
           QStringLiteral("\r\rPočet sečtených dokladů  = ") + QString::number(rows.size());
}

QString DocumentListLogic::nextNumber(int year) const {
    return DalsiCisloDokladu(list_.database(), *list_.env().tx, kind(), list_.env().costCentre,
                             year);
}

QString DocumentListLogic::insertUnderNextNumber(
    int year, const std::function<void(const QString&)>& insert, const QString& first) const {
    return InsertUnderNextNumber(list_.database(), *list_.env().tx, kind(), list_.env().costCentre,
                                 year, insert, first);
}

DocumentCopy DocumentListLogic::copier() const {
    return DocumentCopy(list_.database(), *list_.env().tx, list_.dialogs(), rates_,
                        list_.env().costCentre);
}

void DocumentListLogic::copyDocument(const QString& from, const QString& to) {
    copier().copyDocument(kind(), from, to);
}

void DocumentListLogic::afterCopy(const QString& number, const DocumentCopy::Fresh& fresh) {
    copier().afterCopy(kind(), number, fresh);
}

void DocumentListLogic::afterRowsImported() {
    // Kinds paid at the till keep their state as imported; for the others the payment state of the
    // centre's documents of the kind is recomputed.
    if (DocumentPaymentState::paidAtTill(kind())) return;
    DocumentPaymentState(list_.database(), *list_.env().tx, DocumentPaymentState::firmBooks())
        .update(list_.env().costCentre, kind());
}

bool DocumentListLogic::ZmenitPole(int row, const QString& column, const db::Value& value) {
    db::Database& firm = list_.database();
    // The column name is checked against DOKLADY and quoted by the database before it enters the
    // SQL text; an unknown name throws instead.
    const QString quoted = firm.quotedColumn(QStringLiteral("DOKLADY"), column);
    if (quoted.isEmpty()) throw db::Error(QStringLiteral("Neznámé pole ") + column);
    const QStringList keys = ListQueryBuilder::splitFields(list_.view().Klicova_pole);
    const QVector<db::Value> key = list_.keyOf(row);
    // A row whose key cannot be read, or has a different number of values than the view's key
    // fields, writes nothing and returns false.
    if (key.isEmpty() || key.size() != keys.size()) return false;
    QStringList where;
    // With three key fields the clause reads "A = :K0 and B = :K1 and C = :K2", each value bound
    // from the row's key in the same order.
    for (int i = 0; i < keys.size(); ++i) {
        const QString keyColumn = firm.quotedColumn(QStringLiteral("DOKLADY"), keys[i]);
        if (keyColumn.isEmpty()) throw db::Error(QStringLiteral("Neznámé pole ") + keys[i]);
        where << keyColumn + QStringLiteral(" = :K%1").arg(i);
    }
    db::Query q(firm, *list_.env().tx);
    q.setSql(QStringLiteral("update DOKLADY set ") + quoted + QStringLiteral(" = :HODNOTA where ") +
             where.join(QStringLiteral(" and ")));
    q.setParam(QStringLiteral("HODNOTA"), value);
    for (int i = 0; i < keys.size(); ++i) q.setParam(QStringLiteral("K%1").arg(i), key[i]);
    q.execute();
    q.close();
    // The update is committed retaining before the counter is bumped and re-read and the row
    // refreshed, so the refresh reads the stored value.
    list_.env().tx->commitRetaining();
    list_.incrementCounter();
    list_.readCounter();
    return list_.refreshRow(row);
}
