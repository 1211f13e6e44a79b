/*
 * Reads and rewrites the POHYB lines of one document of the cost centre given at construction,
 * inside the caller's transaction, and sums them by VAT class. pushHeader reads the DOKLADY
 * header, picks the document's rate set and hands over to AktualizujRadkyDokladu, which updates
 * the lines and then rereads them through read for SumVatLines. KontrolaSazebDPH_A only rereads
 * and sums. Every query finds its rows through the same three keys bound by bindDocument.
 */
#include "documents/DocumentLines.h"

#include "documents/DocumentKinds.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

namespace {

// Binds the :KIND, :CISLO and :STRED parameters of kWhereDocument: the kind without its blank
// padding and the number trimmed, so "DL " and " 00012" find the rows of "DL" and "00012"; the
// centre is bound as given.
void bindDocument(db::Query& q, const QString& centre, const QString& kind, const QString& number) {
    q.setParam(QStringLiteral("KIND"), KindCode(kind));
    q.setParam(QStringLiteral("CISLO"), number.trimmed());
    q.setParam(QStringLiteral("STRED"), centre);
}

}  // namespace

DocumentLines::DocumentLines(db::Database& firm, db::Transaction& tx, DialogService& dialogs,
                             const QString& centre)
    : db_(firm), tx_(tx), dialogs_(dialogs), centre_(centre) {}

QList<VatLine> DocumentLines::read(const QString& kind, const QString& number) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select KS, JEDN_CENA, CENA_S_DPH, SAZBA_DPH, TYP_POLOZKY from POHYB") +
             kWhereDocument + QStringLiteral(" order by PORADI + 0"));
    bindDocument(q, centre_, kind, number);
    q.execute();
    QList<VatLine> lines;
    while (q.next()) {
        VatLine line{q.value(0).toDecimal(), q.value(1).toDecimal(), q.value(2).toDecimal(),
                     std::nullopt, q.value(4).trimmed()};
        // A null rate stays nullopt, which DocumentRates::classify counts as unknown, so a line
        // without a rate is never taken for the zero class.
        if (!q.value(3).isNull()) line.sazbaDph = q.value(3).toDecimal();
        lines << line;
    }
    q.close();
    return lines;
}

VatSums DocumentLines::KontrolaSazebDPH_A(const QString& kind, const QString& number,
                                          const DocumentRates& rates) {
    const VatSums sums = SumVatLines(read(kind, number), rates);
    if (sums.unknownRate)
        dialogs_.showMessage(QStringLiteral("Kontrola A - Neznámá sazba DPH u dokladu ") +
                             DocumentReference(kind, number));
    return sums;
}

VatSums DocumentLines::AktualizujRadkyDokladu(const QString& kind, const QString& number,
                                              const HeaderPush& push, const DocumentRates& rates,
                                              UnknownRate unknown) {
    // Flags are upper-cased before testing. For "SP" the lines get SKLAD = T and PRIJEM = T, for
    // "SV" SKLAD = T and PRIJEM = F; ODPIS is F unless O is present, and PRIJEM is written only
    // when P or V is.
    const QString flags = push.flags.toUpper();
    QString sql = QStringLiteral(
        "update POHYB set ID_FIRMA = :FIRMA, DATUM = :DATUM, "
        "SKLAD = :SKLAD, ODPIS = :ODPIS");
    // The header's job fills only lines whose ZAKAZKA is null or empty; with an empty header job
    // the clause is left out and every line keeps its job.
    if (!push.job.isEmpty())
        sql += QStringLiteral(
            ", ZAKAZKA = case when coalesce(ZAKAZKA, '') = '' then :JOB "
            "else ZAKAZKA end");
    if (flags.contains(u'P') || flags.contains(u'V')) sql += QStringLiteral(", PRIJEM = :PRIJEM");
    db::Query q(db_, tx_);
    q.setSql(sql + kWhereDocument);
    bindDocument(q, centre_, kind, number);
    q.setParam(QStringLiteral("FIRMA"), push.partner);
    q.setParam(QStringLiteral("DATUM"), push.date);
    q.setParam(QStringLiteral("SKLAD"), flags.contains(u'S') ? "T" : "F");
    q.setParam(QStringLiteral("ODPIS"), flags.contains(u'O') ? "T" : "F");
    if (q.hasParam(QStringLiteral("JOB"))) q.setParam(QStringLiteral("JOB"), push.job);
    if (q.hasParam(QStringLiteral("PRIJEM")))
        q.setParam(QStringLiteral("PRIJEM"), flags.contains(u'P') ? "T" : "F");
    q.execute();
    q.close();

    const VatSums sums = SumVatLines(read(kind, number), rates);
    // Unlike Kontrola A, only an unknown-rate line that also has a base is reported, and only when
    // the caller asked for Report.
    if (sums.unknownRateWithBase && unknown == UnknownRate::Report)
        dialogs_.showMessage(QStringLiteral("Kontrola B- Neznámá sazba DPH u dokladu ") +
                             DocumentReference(kind, number));
    return sums;
}

VatSums DocumentLines::pushHeader(const QString& kind, const QString& number, Tobj_dph& rates,
                                  UnknownRate unknown) {
    db::Query header(db_, tx_);
    header.setSql(QStringLiteral("select FIRMA_ID, DATUM_DPH, ZAKAZKA, SAZBY_DPH from DOKLADY") +
                  kWhereDocument);
    bindDocument(header, centre_, kind, number);
    header.execute();
    if (!header.next())
        throw db::Error(QStringLiteral("Doklad nenalezen: ") + DocumentReference(kind, number));
    QDate date = header.value(1).toDate();
    // A header without a valid tax date takes the rates in force today; the pushed DATUM is still
    // the stored value as read.
    if (!date.isValid()) date = QDate::currentDate();
    const HeaderPush push{header.value(0).trimmed(), header.value(1).toDate(),
                          header.value(2).trimmed(), SkladovePriznakyDruhu(kind)};
    const QString rateList = header.value(3).trimmed();
    header.close();
    return AktualizujRadkyDokladu(kind, number, push,
                                  DocumentRates::ofDocument(rateList, date, rates), unknown);
}
