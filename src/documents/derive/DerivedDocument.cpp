/*
 * Creates a document from another one, or from none, and copies lines between documents, all
 * inside the transaction given at construction. VytvorNavaznyDoklad reads the source snapshot and
 * inserts the header under the next number through writeHeader or PrevHlav. It then copies the
 * lines with takeLines and pushes firm, date, warehouse and flags into them. Last it may recount
 * stock, then refreshes the payment state. Env supplies the database, dialogs, centre, warehouse,
 * year, dates and user, and every query filters on env_.centre.
 */
#include "documents/derive/DerivedDocument.h"

#include <QStringList>

#include <optional>

#include "documents/DocumentCopy.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentNumbering.h"
#include "documents/DocumentSnapshot.h"
#include "documents/lifecycle/DocumentStock.h"
#include "documents/payments/DocumentPaymentState.h"
#include "documents/routines/DocumentLineRoutines.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"

namespace {

// What a derived header takes in place of the source's value. It keeps the source's dates,
// issuer, time stamp and credit-note link, and starts unclosed and unposted, of this year,
// outside any control statement or EET record and with no payment of its own: its paid state
// is what the payments naming its number give.
QHash<QString, db::Value> freshHeaderValues(int year, const QString& link) {
    QHash<QString, db::Value> values = {
        {QStringLiteral("ROK"), year},
        {QStringLiteral("DOKLAD"), link},
        {QStringLiteral("UZAVRENO"), QStringLiteral("F")},
        {QStringLiteral("ZAUCTOVANO"), QStringLiteral("F")},
        {QStringLiteral("ZAUCTOVANO1"), QStringLiteral("F")},
        {QStringLiteral("ZAUCTOVANO2"), QStringLiteral("F")},
        {QStringLiteral("ID_UZAVERKA"), db::Value::null()},
        {QStringLiteral("VYTISTENO_POCET"), db::Value::null()},
        {QStringLiteral("UHRAZENO_KC"), Decimal()},
        {QStringLiteral("KOMPLETNE_UHRAZENO"), QStringLiteral("F")},
    };
    // The columns DocumentCopy clears become null too, except DOBROPIS_DOKLAD, which keeps the
    // source's value, and any column already set above.
    for (const QString& column : DocumentCopy::clearedColumns())
        if (column != QLatin1String("DOBROPIS_DOKLAD") && !values.contains(column))
            values.insert(column, db::Value::null());
    return values;
}

}  // namespace

// Env is taken by value and moved in; tx is kept by reference, so the transaction must outlive
// this object.
DerivedDocument::DerivedDocument(Env env, db::Transaction& tx) : env_(std::move(env)), tx_(tx) {}

QString DerivedDocument::VytvorNavaznyDoklad(const QString& targetKind, const QString& sourceKind,
                                             const QString& sourceNumber, const QString& flags) {
    const QString target = KindCode(targetKind);
    // The source's header and lines as one moment shows them; a source another workstation
    // has deleted stops the derivation before anything is written.
    std::optional<DocumentSnapshot> source;
    // The snapshot is read before a number is taken, so a deleted source throws before anything is
    // written.
    if (!KindCode(sourceKind).isEmpty())
        source = DocumentSnapshot::read(*env_.firm, {env_.centre, sourceKind, sourceNumber});
    // The callback writes the header under the number n it is handed, and that number is returned
    // below.
    const QString number = InsertUnderNextNumber(
        *env_.firm, tx_, target, env_.centre, env_.year, [&](const QString& n) {
            // source is set exactly when KindCode(sourceKind) is not empty, the same test PrevHlav
            // makes, so without a source PrevHlav writes its blank header.
            if (source)
                writeHeader(target, n, *source);
            else
                PrevHlav(target, n, sourceKind, sourceNumber);
        });
    // Passing replace=true deletes any lines already under the new number and numbers the copies
    // from 1; announce=false keeps it silent.
    if (source) takeLines(target, number, *source, false, true);
    // This runs after the lines are copied, so they take the header's firm and date, the warehouse
    // and the flags.
    SynchroFirmaFlagsDatum(target, number, flags);
    // Only flag S triggers a stock recount, limited to the goods items of the new document.
    if (flags.contains(u'S'))
        DocumentStock::recount(
            *env_.firm, tx_, env_.centre, env_.warehouse,
            DocumentStock::goodsItems(*env_.firm, tx_, env_.centre, target, number));
    // The new document's paid state comes from the payments that already name its number, since
    // the header is written with UHRAZENO_KC 0.
    DocumentPaymentState::updateSaved(*env_.firm, tx_, {env_.centre, target, number});
    return number;
}

void DerivedDocument::writeHeader(const QString& targetKind, const QString& targetNumber,
                                  const DocumentSnapshot& source) {
    // The link is DocumentReference of the source's kind and number; writeHeader is passed false,
    // so the header is inserted, not written over an existing row.
    const QHash<QString, db::Value> values = freshHeaderValues(
        env_.year, DocumentReference(source.key().kind, source.key().number));
    source.writeHeader(*env_.firm, tx_, {env_.centre, KindCode(targetKind), targetNumber}, values,
                       false);
}

void DerivedDocument::PrevHlav(const QString& targetKind, const QString& targetNumber,
                               const QString& sourceKind, const QString& sourceNumber) {
    // With a source, this reads a fresh snapshot of its own, separate from any read by the caller.
    if (!KindCode(sourceKind).isEmpty()) {
        writeHeader(targetKind, targetNumber,
                    DocumentSnapshot::read(*env_.firm, {env_.centre, sourceKind, sourceNumber}));
        return;
    }
    // No source: an empty header of this year and today.
    db::Query empty(*env_.firm, tx_);
    empty.setSql(QStringLiteral(
        "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DOKLAD, DATUM_DPH, "
        "DATUM_SKLAD, DATUM_PRIJEM, SPLATNOST, VYSTAVIL, \"TIMESTAMP\", UHRAZENO_KC, "
        "KOMPLETNE_UHRAZENO, UZAVRENO) values (:NSTRED, :NKIND, :NCISLO, :ROK, :LINK, :DNES, "
        ":DNES, :DNES, :SPLATNOST, :VYSTAVIL, :CAS, 0, 'F', 'F')"));
    // SPLATNOST is today plus dueDays, so dueDays 14 gives two weeks ahead; TIMESTAMP is text in
    // day.month.year hour:minutes:seconds form without leading zeros on day, month and hour.
    empty.setParams({{QStringLiteral("NSTRED"), env_.centre},
                     {QStringLiteral("NKIND"), KindCode(targetKind)},
                     {QStringLiteral("NCISLO"), targetNumber},
                     {QStringLiteral("ROK"), env_.year},
                     {QStringLiteral("LINK"), KindCode(sourceKind) + u'-' + sourceNumber},
                     {QStringLiteral("DNES"), env_.today},
                     {QStringLiteral("SPLATNOST"), env_.today.addDays(env_.dueDays)},
                     {QStringLiteral("VYSTAVIL"), env_.userName},
                     {QStringLiteral("CAS"),
                      env_.now.toString(QStringLiteral("d.M.yyyy H:mm:ss"))}});
    empty.execute();
}

int DerivedDocument::lastPoradi(const QString& kind, const QString& number) {
    db::Query q(*env_.firm, tx_);
    // coalesce turns a document without lines into 0, and a missing row also gives 0, so appending
    // starts at position 1.
    q.setSql(QStringLiteral("select coalesce(max(PORADI), 0) from POHYB") + kWhereDocument);
    q.setParams({{QStringLiteral("KIND"), KindCode(kind)},
                 {QStringLiteral("CISLO"), number},
                 {QStringLiteral("STRED"), env_.centre}});
    q.execute();
    return q.next() ? int(q.value(0).toInt()) : 0;
}

int DerivedDocument::PrevezmiSpecifikaci(const QString& targetKind, const QString& targetNumber,
                                         const QString& sourceKind, bool announce, bool replace,
                                         const QString& sourceNumber) {
    // The lines come from a fresh snapshot of the source in the current centre; note that
    // sourceNumber comes last among the arguments.
    return takeLines(targetKind, targetNumber,
                     DocumentSnapshot::read(*env_.firm, {env_.centre, sourceKind, sourceNumber}),
                     announce, replace);
}

int DerivedDocument::takeLines(const QString& targetKind, const QString& targetNumber,
                               const DocumentSnapshot& source, bool announce, bool replace) {
    int start = 0;
    // Replacing deletes the target's lines and numbers the copies from 1; appending continues
    // after the highest PORADI, so 5 gives 6, 7 and so on.
    if (replace) {
        DocumentLineRoutines(*env_.firm, tx_, env_.centre, env_.warehouse)
            .SmazRadkyDokladu(targetKind, targetNumber);
    } else {
        start = lastPoradi(targetKind, targetNumber);
        // The log line is written only when announcing, when lines already exist and when a log
        // callback is set.
        if (announce && start > 0 && env_.log)
            env_.log(QStringLiteral("Poslední pořadí u nového dokladu bylo ") +
                     QString::number(start));
    }
    // Line columns listed by resetLineColumns are copied empty.
    const int copied =
        source.insertLines(*env_.firm, tx_, {env_.centre, KindCode(targetKind), targetNumber},
                           start, DocumentCopy::resetLineColumns());
    if (announce)
        env_.dialogs->showMessage(QStringLiteral("Specifikace dokladu ") +
                                  DocumentReference(source.key().kind, source.key().number) +
                                  QStringLiteral("\rpřenesena do dokladu ") +
                                  DocumentReference(targetKind, targetNumber));
    return copied;
}

void DerivedDocument::SynchroFirmaFlagsDatum(const QString& kind, const QString& number,
                                             const QString& flags) {
    // P gives T, V gives F, and neither gives an empty string; P wins when both are present.
    const QString receipt = flags.contains(u'P')   ? QStringLiteral("T")
                            : flags.contains(u'V') ? QStringLiteral("F")
                                                   : QString();
    db::Query q(*env_.firm, tx_);
    // ID_FIRMA and DATUM come from the document's own header row through correlated subqueries, so
    // the lines follow the header as it stands in this transaction.
    q.setSql(QStringLiteral(
                 "update POHYB p set ID_FIRMA = (select d.FIRMA_ID from DOKLADY d where "
                 "d.DOKLAD_TYP = p.DOKLAD_TYP and d.CISLO_DOKLADU = p.CISLO_DOKLADU and d.STRED = "
                 "p.STRED), DATUM = (select d.DATUM_DPH from DOKLADY d where d.DOKLAD_TYP = "
                 "p.DOKLAD_TYP and d.CISLO_DOKLADU = p.CISLO_DOKLADU and d.STRED = p.STRED), "
                 "ID_SKLAD = :SKLAD_ID, SKLAD = :SKLAD, ODPIS = :ODPIS, "
                 "PRIJEM = coalesce(:PRIJEM, PRIJEM)") +
             kWhereDocument);
    // Without P or V, a default db::Value is bound for PRIJEM in place of a flag. SKLAD is T only
    // with flag S, and ODPIS is T only with flag O.
    q.setParams({{QStringLiteral("SKLAD_ID"), env_.warehouse},
                 {QStringLiteral("SKLAD"),
                  flags.contains(u'S') ? QStringLiteral("T") : QStringLiteral("F")},
                 {QStringLiteral("ODPIS"),
                  flags.contains(u'O') ? QStringLiteral("T") : QStringLiteral("F")},
                 {QStringLiteral("PRIJEM"), receipt.isEmpty() ? db::Value() : db::Value(receipt)},
                 {QStringLiteral("KIND"), KindCode(kind)},
                 {QStringLiteral("CISLO"), number},
                 {QStringLiteral("STRED"), env_.centre}});
    q.execute();
}
