#include "documents/derive/DerivedDocument.h"

#include <QStringList>

#include "documents/DocumentCopy.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentNumbering.h"
#include "documents/lifecycle/DocumentStock.h"
#include "documents/routines/DocumentLineRoutines.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"

namespace {

// What a derived header takes in place of the source's value. It keeps the source's dates,
// payment state (until it is recounted or paid), issuer, time stamp and credit-note link, and
// starts unclosed and unposted, of this year, outside any control statement or EET record.
QString freshHeaderValue(const QString& column) {
    static const QHash<QString, QString> values = {
        {QStringLiteral("STRED"), QStringLiteral(":NSTRED")},
        {QStringLiteral("DOKLAD_TYP"), QStringLiteral(":NKIND")},
        {QStringLiteral("CISLO_DOKLADU"), QStringLiteral(":NCISLO")},
        {QStringLiteral("ROK"), QStringLiteral(":ROK")},
        {QStringLiteral("DOKLAD"), QStringLiteral(":LINK")},
        {QStringLiteral("UZAVRENO"), QStringLiteral("'F'")},
        {QStringLiteral("ZAUCTOVANO"), QStringLiteral("'F'")},
        {QStringLiteral("ZAUCTOVANO1"), QStringLiteral("'F'")},
        {QStringLiteral("ZAUCTOVANO2"), QStringLiteral("'F'")},
        {QStringLiteral("ID_UZAVERKA"), QStringLiteral("null")},
        {QStringLiteral("VYTISTENO_POCET"), QStringLiteral("null")},
    };
    if (values.contains(column)) return values.value(column);
    if (column != QLatin1String("UHRADA_DATUM") && column != QLatin1String("DOBROPIS_DOKLAD") &&
        DocumentCopy::clearedColumns().contains(column))
        return QStringLiteral("null");
    return db::Database::quote(column);
}

}  // namespace

DerivedDocument::DerivedDocument(Env env, db::Transaction& tx) : env_(std::move(env)), tx_(tx) {}

QString DerivedDocument::VytvorNavaznyDoklad(const QString& targetKind, const QString& sourceKind,
                                             const QString& sourceNumber, const QString& flags) {
    const QString target = KindCode(targetKind);
    const QString number = InsertUnderNextNumber(
        *env_.firm, tx_, target, env_.centre, env_.year,
        [&](const QString& n) { PrevHlav(target, n, sourceKind, sourceNumber); });
    if (!KindCode(sourceKind).isEmpty())
        PrevezmiSpecifikaci(target, number, sourceKind, false, true, sourceNumber);
    SynchroFirmaFlagsDatum(target, number, flags);
    if (flags.contains(u'S'))
        DocumentStock::recount(
            *env_.firm, tx_, env_.centre, env_.warehouse,
            DocumentStock::goodsItems(*env_.firm, tx_, env_.centre, target, number));
    return number;
}

void DerivedDocument::PrevHlav(const QString& targetKind, const QString& targetNumber,
                               const QString& sourceKind, const QString& sourceNumber) {
    QStringList columns, values;
    for (const QString& column : env_.firm->columns(QStringLiteral("DOKLADY"))) {
        columns << db::Database::quote(column);
        values << freshHeaderValue(column);
    }
    const auto bindFresh = [&](db::Query& q) {
        const std::pair<QString, db::Value> fresh[] = {
            {QStringLiteral("NSTRED"), env_.centre},
            {QStringLiteral("NKIND"), KindCode(targetKind)},
            {QStringLiteral("NCISLO"), targetNumber},
            {QStringLiteral("ROK"), env_.year},
            {QStringLiteral("LINK"), KindCode(sourceKind) + u'-' + sourceNumber},
            {QStringLiteral("DNES"), env_.today},
            {QStringLiteral("SPLATNOST"), env_.today.addDays(env_.dueDays)},
            {QStringLiteral("VYSTAVIL"), env_.userName},
            {QStringLiteral("CAS"), env_.now.toString(QStringLiteral("d.M.yyyy H:mm:ss"))}};
        for (const auto& [name, value] : fresh)
            if (q.hasParam(name)) q.setParam(name, value);
    };
    db::Query copy(*env_.firm, tx_);
    copy.setSql(QStringLiteral("insert into DOKLADY (") + columns.join(u',') +
                QStringLiteral(") select ") + values.join(u',') + QStringLiteral(" from DOKLADY") +
                kWhereDocument);
    bindFresh(copy);
    copy.setParams({{QStringLiteral("KIND"), KindCode(sourceKind)},
                    {QStringLiteral("CISLO"), sourceNumber},
                    {QStringLiteral("STRED"), env_.centre}});
    copy.execute();
    if (copy.rowsAffected() > 0) return;

    // No source: an empty header of this year and today.
    db::Query empty(*env_.firm, tx_);
    empty.setSql(QStringLiteral(
        "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DOKLAD, DATUM_DPH, "
        "DATUM_SKLAD, DATUM_PRIJEM, SPLATNOST, VYSTAVIL, \"TIMESTAMP\", UHRAZENO_KC, "
        "KOMPLETNE_UHRAZENO, UZAVRENO) values (:NSTRED, :NKIND, :NCISLO, :ROK, :LINK, :DNES, "
        ":DNES, :DNES, :SPLATNOST, :VYSTAVIL, :CAS, 0, 'F', 'F')"));
    bindFresh(empty);
    empty.execute();
}

int DerivedDocument::lastPoradi(const QString& kind, const QString& number) {
    db::Query q(*env_.firm, tx_);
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
    int start = 0;
    if (replace) {
        DocumentLineRoutines(*env_.firm, tx_, env_.centre, env_.warehouse)
            .SmazRadkyDokladu(targetKind, targetNumber);
    } else {
        start = lastPoradi(targetKind, targetNumber);
        if (announce && start > 0 && env_.log)
            env_.log(QStringLiteral("Poslední pořadí u nového dokladu bylo ") +
                     QString::number(start));
    }
    QStringList columns, values;
    for (const QString& column : env_.firm->columns(QStringLiteral("POHYB"))) {
        columns << db::Database::quote(column);
        if (column == u"DOKLAD_TYP")
            values << QStringLiteral(":NKIND");
        else if (column == u"CISLO_DOKLADU")
            values << QStringLiteral(":NCISLO");
        else if (column == u"STRED")
            values << QStringLiteral(":NSTRED");
        else if (column == u"PORADI")
            values << QStringLiteral(
                "cast(:START as integer) + row_number() over (order by PORADI)");
        else if (DocumentCopy::resetLineColumns().contains(column))
            values << QStringLiteral("null");
        else
            values << db::Database::quote(column);
    }
    db::Query copy(*env_.firm, tx_);
    copy.setSql(QStringLiteral("insert into POHYB (") + columns.join(u',') +
                QStringLiteral(") select ") + values.join(u',') + QStringLiteral(" from POHYB") +
                kWhereDocument);
    copy.setParams({{QStringLiteral("NKIND"), KindCode(targetKind)},
                    {QStringLiteral("NCISLO"), targetNumber},
                    {QStringLiteral("NSTRED"), env_.centre},
                    {QStringLiteral("START"), start},
                    {QStringLiteral("KIND"), KindCode(sourceKind)},
                    {QStringLiteral("CISLO"), sourceNumber},
                    {QStringLiteral("STRED"), env_.centre}});
    copy.execute();
    const int copied = int(copy.rowsAffected());
    if (announce)
        env_.dialogs->showMessage(QStringLiteral("Specifikace dokladu ") +
                                  DocumentReference(sourceKind, sourceNumber) +
                                  QStringLiteral("\rpřenesena do dokladu ") +
                                  DocumentReference(targetKind, targetNumber));
    return copied;
}

void DerivedDocument::SynchroFirmaFlagsDatum(const QString& kind, const QString& number,
                                             const QString& flags) {
    const QString receipt = flags.contains(u'P')   ? QStringLiteral("T")
                            : flags.contains(u'V') ? QStringLiteral("F")
                                                   : QString();
    db::Query q(*env_.firm, tx_);
    q.setSql(QStringLiteral(
                 "update POHYB p set ID_FIRMA = (select d.FIRMA_ID from DOKLADY d where "
                 "d.DOKLAD_TYP = p.DOKLAD_TYP and d.CISLO_DOKLADU = p.CISLO_DOKLADU and d.STRED = "
                 "p.STRED), DATUM = (select d.DATUM_DPH from DOKLADY d where d.DOKLAD_TYP = "
                 "p.DOKLAD_TYP and d.CISLO_DOKLADU = p.CISLO_DOKLADU and d.STRED = p.STRED), "
                 "ID_SKLAD = :SKLAD_ID, SKLAD = :SKLAD, ODPIS = :ODPIS, "
                 "PRIJEM = coalesce(:PRIJEM, PRIJEM)") +
             kWhereDocument);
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
