/*
 * Identifies the record behind a journal number by its prefix and, for each kind, checks that the
 * record exists, fingerprints its current data and lists the users proposing it. It also builds
 * SQL conditions for the posted and proposed state of cash documents. kindOf picks the branch that
 * exists and imprint take. cashDocumentSql gives the condition and bindCashDocument splits the
 * number into its parameters, so the two go together. The static SQL builders are spliced into
 * other queries under the caller's alias of POKLADNA.
 */
#include "documents/payments/JournalSource.h"

#include <QCryptographicHash>

#include "documents/DocumentKinds.h"
#include "platform/db/Query.h"

namespace {

// "<kind>-<number>" split at the first "-".
std::pair<QString, QString> splitNumber(const QString& number) {
    // Example: "VFA-00012" gives {"VFA", "00012"}; a number without a dash gives itself and an
    // empty number.
    const qsizetype dash = number.indexOf(u'-');
    if (dash < 0) return {number, QString()};
    return {number.left(dash), number.mid(dash + 1)};
}

// The data of a record its proposal is built from, one row after another.
QString imprintOf(db::Query& q) {
    // SHA-1 over every field of every row, each value trimmed and followed by "|", each row ended
    // by a newline, so a change in any selected column or in the row count changes the hex result.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    bool found = false;
    while (q.next()) {
        found = true;
        for (int i = 0; i < q.fieldCount(); ++i) {
            hash.addData(q.value(i).toString().trimmed().toUtf8());
            hash.addData(QByteArrayView("|"));
        }
        hash.addData(QByteArrayView("\n"));
    }
    q.close();
    // No rows gives an empty string, which imprint() turns into nothing.
    return found ? QString::fromLatin1(hash.result().toHex()) : QString();
}

}  // namespace

JournalSource::JournalSource(db::Database& firm, db::Transaction& tx) : firm_(firm), tx_(tx) {}

JournalSource::~JournalSource() = default;

JournalSource::Kind JournalSource::kindOf(const QString& number) {
    // The prefixes are tested before the trade-document check, so "P-", "B-", "INT-" and "IND-"
    // numbers never count as trade documents even when the text before the dash is a known kind.
    if (number.startsWith(QStringLiteral("P-"))) return Kind::CashDocument;
    if (number.startsWith(QStringLiteral("B-"))) return Kind::BankLine;
    if (number.startsWith(QStringLiteral("INT-")) || number.startsWith(QStringLiteral("IND-")))
        return Kind::InternalDocument;
    if (number.contains(u'-') && FindDocumentKind(splitNumber(number).first) != nullptr)
        return Kind::TradeDocument;
    return Kind::Other;
}

QString JournalSource::cashDocumentSql() {
    return QStringLiteral(
        "p.STRED = :S and p.ID_POKLADNA = :PD and p.RADA || p.CISLO_DOKLADU = :PRC");
}

void JournalSource::bindCashDocument(db::Query& q, const QString& dstred, const QString& number) {
    // Example: "P-KC-PD0001" binds desk "KC" and series-plus-number "PD0001", which is compared
    // with RADA || CISLO_DOKLADU; without a second dash the whole rest is the desk and :PRC is
    // empty.
    const QString rest = number.mid(2);
    const qsizetype dash = rest.indexOf(u'-');
    q.setParams({{QStringLiteral("S"), dstred},
                 {QStringLiteral("PD"), dash < 0 ? rest : rest.left(dash)},
                 {QStringLiteral("PRC"), dash < 0 ? QString() : rest.mid(dash + 1)}});
}

bool JournalSource::exists(const QString& dstred, const QString& number) {
    db::Query q(firm_, tx_);
    switch (kindOf(number)) {
    case Kind::CashDocument:
        q.setSql(QStringLiteral("select first 1 1 from POKLADNA p where ") + cashDocumentSql());
        bindCashDocument(q, dstred, number);
        break;
    case Kind::BankLine:
        q.setSql(QStringLiteral("select first 1 1 from BANKA where ID = :I"));
        q.setParam(QStringLiteral("I"), number.mid(2));
        break;
    case Kind::TradeDocument: {
        const auto [kind, docNumber] = splitNumber(number);
        // Without a centre the document is matched in any centre.
        q.setSql(QStringLiteral("select first 1 1 from DOKLADY where DOKLAD_TYP = :T and "
                                "CISLO_DOKLADU = :C") +
                 (dstred.isEmpty() ? QString() : QStringLiteral(" and STRED = :S")));
        q.setParams({{QStringLiteral("T"), kind}, {QStringLiteral("C"), docNumber}});
        if (!dstred.isEmpty()) q.setParam(QStringLiteral("S"), dstred);
        break;
    }
    // Internal documents and other numbers are reported present without a query.
    default:
        return true;
    }
    q.execute();
    return q.next();
}

std::optional<QString> JournalSource::imprint(const QString& dstred, const QString& number) {
    db::Query q(firm_, tx_);
    switch (kindOf(number)) {
    case Kind::CashDocument:
        q.setSql(QStringLiteral(
                     "select p.DATUM, p.CASTKA, p.SYMBOL, p.UCTO_PREDKONTACE, p.DD, p.ZAKL0, "
                     "p.ZAKL5, p.ZAKL22, p.DPH5, p.DPH22, p.ZAKL_SS2, p.DAN_SS2, p.ZAOKROUHLENI, "
                     "p.ZAKAZKA, p.UCEL, p.JMENO from POKLADNA p where ") +
                 cashDocumentSql());
        bindCashDocument(q, dstred, number);
        break;
    case Kind::BankLine:
        // Ordering by NAS_UCET keeps the row order, and with it the imprint, stable when several
        // rows share the ID.
        q.setSql(QStringLiteral("select NAS_UCET, DATUM, CASTKA, SYMBOL, PREDKONTACE, STRED, "
                                "PROTIUCET_NAZEV from BANKA where ID = :I order by NAS_UCET"));
        q.setParam(QStringLiteral("I"), number.mid(2));
        break;
    default:
        return std::nullopt;
    }
    q.execute();
    const QString text = imprintOf(q);
    if (text.isEmpty()) return std::nullopt;
    return text;
}

QStringList JournalSource::proposers(const QString& dstred, const QString& number) {
    db::Query q(firm_, tx_);
    const bool firmWide = kindOf(number) == Kind::BankLine;
    // A bank line's number is one in the firm, so its proposals are found in any centre; otherwise
    // a row's DSTRED, or its STRED when DSTRED is empty, must equal the centre.
    q.setSql(QStringLiteral("select distinct ID_UZIVATEL from POM_DENIK where CISLO_DOKLADU = :C") +
             (firmWide ? QString()
                       : QStringLiteral(" and coalesce(nullif(DSTRED, ''), STRED, '') = :S")) +
             QStringLiteral(" order by 1"));
    q.setParam(QStringLiteral("C"), number);
    if (!firmWide) q.setParam(QStringLiteral("S"), dstred);
    q.execute();
    QStringList users;
    while (q.next()) users << q.value(0).trimmed();
    return users;
}

QString JournalSource::cashNumberSql(const QString& alias) {
    // Example: desk "KC", series "PD" and number "0001" give "P-KC-PD0001"; the centre is not part
    // of the number.
    return QStringLiteral("'P-' || trim(%1.ID_POKLADNA) || '-' || trim(%1.RADA) || trim(%1.CISLO_DOKLADU)")
        .arg(alias);
}

QString JournalSource::bookedByOpeningSql(const QString& number) {
    // By symbol only (IDX_DENIK_SYMBOL): the number and account indexes cover every internal
    // document and every 701 row.
    return QStringLiteral(
               "exists (select 1 from DENIK o where o.SYMBOL = %1 and o.CISLO_DOKLADU || '' starting with "
               "'IN' and (o.UCET_MD || '' starting with '701.' or o.UCET_DAL || '' starting with '701.'))")
        .arg(number);
}

QString JournalSource::cashPostedSql(const QString& alias) {
    const QString number = cashNumberSql(alias);
    // JDENIK matches in any centre. DENIK matches only under the cash document's centre, on a row
    // with no DSTRED, or in any centre when the cash document's centre is blank.
    return QStringLiteral(
               "(exists(select 1 from JDENIK jj where jj.CISLO_DOKLADU = %2) or exists(select 1 "
               "from DENIK j where j.CISLO_DOKLADU = %2 and (j.DSTRED = %1.STRED or "
               "coalesce(j.DSTRED, '') = '' or trim(%1.STRED) = '')) or %3)")
        .arg(alias, number, bookedByOpeningSql(number));
}

QString JournalSource::cashProposedSql(const QString& alias) {
    return QStringLiteral("exists(select 1 from POM_DENIK m where m.DSTRED = %1.STRED and "
                          "m.CISLO_DOKLADU = %2)")
        .arg(alias, cashNumberSql(alias));
}

// A posted record is sent to be edited out of the journal, a proposed one to be posted or its
// proposal cancelled; both messages say nothing was changed.
QString JournalSource::keyRefusal(const QString& what, bool posted) {
    if (posted)
        return QStringLiteral("%1 je zaúčtován v deníku pod svým číslem - nejdříve jej z deníku "
                              "vyeditujte; nic nebylo změněno")
            .arg(what);
    return QStringLiteral("%1 čeká na zaúčtování v okně účtování - nejdříve jej zaúčtujte nebo "
                          "návrh zrušte; nic nebylo změněno")
        .arg(what);
}
