/*
 * Builds the VAT note printed on issued tax documents that were charged without VAT to a partner
 * registered in another EU member state. read loads a stored header and counts its zero-rated
 * goods lines and its other zero-rated lines into a Document. text then decides from that Document
 * whether a note is needed and joins the goods sentence, the services sentence or both.
 * otherMemberState only checks the first two letters of the trimmed, upper-cased VAT number
 * against a fixed list of prefixes.
 */
#include "documents/listfunctions/DocumentTaxNote.h"

#include <QStringList>

#include "documents/DocumentKinds.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

QString DocumentTaxNote::goodsText() {
    return QStringLiteral("Dodání zboží do jiného členského státu EU je osvobozeno od daně podle "
                          "§ 64 zákona o DPH.");
}

QString DocumentTaxNote::servicesText() {
    return QStringLiteral("Daň odvede zákazník - místo plnění služby je v jiném členském státě EU "
                          "podle § 9 odst. 1 zákona o DPH.");
}

bool DocumentTaxNote::otherMemberState(const QString& dic) {
    // The prefixes of VAT numbers in the VIES system; Greece uses EL, Northern Ireland's goods XI.
    static const QStringList members = {
        QStringLiteral("AT"), QStringLiteral("BE"), QStringLiteral("BG"), QStringLiteral("CY"),
        QStringLiteral("DE"), QStringLiteral("DK"), QStringLiteral("EE"), QStringLiteral("EL"),
        QStringLiteral("ES"), QStringLiteral("FI"), QStringLiteral("FR"), QStringLiteral("HR"),
        QStringLiteral("HU"), QStringLiteral("IE"), QStringLiteral("IT"), QStringLiteral("LT"),
        QStringLiteral("LU"), QStringLiteral("LV"), QStringLiteral("MT"), QStringLiteral("NL"),
        QStringLiteral("PL"), QStringLiteral("PT"), QStringLiteral("RO"), QStringLiteral("SE"),
        QStringLiteral("SI"), QStringLiteral("SK"), QStringLiteral("XI")};
    const QString text = dic.trimmed().toUpper();
    // For example, " de123 " becomes "DE123", which is longer than 2 and has the prefix DE, so the
    // result is true. A bare "DE" or an empty string fails the size check.
    return text.size() > 2 && members.contains(text.left(2));
}

QString DocumentTaxNote::text(const Document& d) {
    // Issued documents only; a domestic reverse charge ("92e") is not an exempt supply.
    static const QStringList issued = {QStringLiteral("VFA"), QStringLiteral("DVF"),
                                       QStringLiteral("PRO")};
    // The kind is compared after KindCode converts it, so read can pass the kind exactly as the
    // caller gave it.
    if (!issued.contains(KindCode(d.kind)) || d.vatType.trimmed() == u"92e") return {};
    // All three must hold for a note: no VAT on the header, a nonzero ZAKL0 base and a foreign EU
    // prefix. For example, ZAKL0 100, VAT 0 and DIC "SK…" go on to the line checks.
    if (!d.vat.isZero() || d.zeroBase.isZero() || !otherMemberState(d.dic)) return {};
    QStringList notes;
    if (d.goods) notes << goodsText();
    if (d.services) notes << servicesText();
    // When both flags are set, the goods sentence comes first and the two are joined by one space.
    // When neither is set, the result is empty even though the header qualifies.
    return notes.join(u' ');
}

QString DocumentTaxNote::read(db::Database& firm, db::Transaction& tx, const QString& centre,
                              const QString& kind, const QString& number) {
    db::Query q(firm, tx);
    // The VAT sum treats null rates as 0. Both subqueries count lines of the same document whose
    // rate is zero or null: the first counts lines with TYP_POLOZKY 'Z', the second every other
    // type, a null type included through the coalesce to ''.
    q.setSql(QStringLiteral(
        "select TYP_DPH, DIC, ZAKL0, coalesce(DPH5, 0) + coalesce(DPH22, 0), (select "
        "count(*) from POHYB p where p.STRED = d.STRED and p.DOKLAD_TYP = d.DOKLAD_TYP and "
        "p.CISLO_DOKLADU = d.CISLO_DOKLADU and coalesce(p.SAZBA_DPH, 0) = 0 and "
        "p.TYP_POLOZKY = 'Z'), (select count(*) from POHYB p where p.STRED = d.STRED and "
        "p.DOKLAD_TYP = d.DOKLAD_TYP and p.CISLO_DOKLADU = d.CISLO_DOKLADU and "
        "coalesce(p.SAZBA_DPH, 0) = 0 and coalesce(p.TYP_POLOZKY, '') <> 'Z') from DOKLADY d "
        "where d.STRED = :S and d.DOKLAD_TYP = :T and d.CISLO_DOKLADU = :N"));
    q.setParams({{QStringLiteral("S"), centre},
                 {QStringLiteral("T"), KindCode(kind)},
                 {QStringLiteral("N"), number}});
    q.execute();
    // No header with this centre, kind and number gives no note.
    if (!q.next()) return {};
    Document d;
    d.kind = kind;
    d.vatType = q.value(0).trimmed();
    d.dic = q.value(1).trimmed();
    d.zeroBase = q.value(2).toDecimal();
    d.vat = q.value(3).toDecimal();
    d.goods = q.value(4).toInt() > 0;
    d.services = q.value(5).toInt() > 0;
    return text(d);
}
