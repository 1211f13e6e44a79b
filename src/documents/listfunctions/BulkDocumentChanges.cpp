/*
 * Turns the ticked inputs of the bulk-change dialog into a Changes value with changesOf(), then
 * writes it into each document header with apply(), inside the caller's transaction. All text
 * columns and the due date go into one UPDATE per document, bound as :V0, :V1 and so on. A new tax
 * date runs its own update, pushes the header into the lines and recounts the goods' stock.
 * Stripping VS zeros reads the VS and rewrites it. Every statement finds its document by centre,
 * kind code and number through bindKey.
 */
#include "documents/listfunctions/BulkDocumentChanges.h"

#include <QStringList>

#include "documents/DocumentKinds.h"
#include "documents/DocumentLines.h"
#include "documents/DocumentRates.h"
#include "documents/lifecycle/DocumentStock.h"
#include "platform/db/Query.h"
#include "platform/text/DateText.h"

namespace {

const QString kWhereKey =
    QStringLiteral(" where STRED = :S and DOKLAD_TYP = :T and CISLO_DOKLADU = :N");

void bindKey(db::Query& q, const DocumentKey& key) {
    q.setParams({{QStringLiteral("S"), key.stred},
                 {QStringLiteral("T"), KindCode(key.kind)},
                 {QStringLiteral("N"), key.number}});
}

}  // namespace

std::optional<QDate> BulkDocumentChanges::completeDate(const QString& text) {
    return DateText::parse(text);
}

// Every leading zero goes: "00120" becomes "120", and "000" becomes an empty string.
QString BulkDocumentChanges::withoutLeadingZeros(const QString& vs) {
    QString s = vs;
    while (s.startsWith(u'0')) s.remove(0, 1);
    return s;
}

BulkDocumentChanges::Changes BulkDocumentChanges::changesOf(const Inputs& in) {
    Changes c;
    // always() writes a ticked column even when its value is blank, which clears the column.
    // whenGiven() skips a ticked column whose value trims to nothing.
    const auto always = [&](bool ticked, const char* column, const QString& value) {
        if (ticked) c.texts.push_back({QString::fromLatin1(column), value.trimmed()});
    };
    const auto whenGiven = [&](bool ticked, const char* column, const QString& value) {
        if (ticked && !value.trimmed().isEmpty())
            c.texts.push_back({QString::fromLatin1(column), value.trimmed()});
    };
    always(in.z1, "UCTO_PREDKONTACE", in.predkontace.toUpper());
    // Account and bank are written only as a pair and only when both are filled; if either is
    // blank, a ticked row writes neither.
    if (in.z2 && !in.ucet.trimmed().isEmpty() && !in.banka.trimmed().isEmpty()) {
        c.texts.push_back({QStringLiteral("UCET"), in.ucet.trimmed()});
        c.texts.push_back({QStringLiteral("BANKA"), in.banka.trimmed()});
    }
    whenGiven(in.z3, "ZPUSOB_PLATBY", in.zpusobPlatby);
    whenGiven(in.z4, "DOPRAVA", in.doprava);
    whenGiven(in.z5, "VYSTAVIL", in.vystavil);
    // An unparsable date leaves the optional empty, so a ticked box with a bad date changes
    // nothing.
    if (in.z6) c.splatnost = completeDate(in.splatnost);
    always(in.z7, "ZAKAZKA", in.zakazka.toUpper());
    always(in.z8, "TYP_DOKLADU", in.typDokladu);
    always(in.z9, "POPIS", in.popis);
    if (in.z10) c.duzp = completeDate(in.duzp);
    c.stripVsZeros = in.z11;
    return c;
}

BulkDocumentChanges::BulkDocumentChanges(db::Database& firm, db::Transaction& tx,
                                         DialogService& dialogs, Tobj_dph& rates,
                                         const QString& warehouse)
    : db_(firm), tx_(tx), dialogs_(dialogs), rates_(rates), warehouse_(warehouse) {}

void BulkDocumentChanges::apply(const QList<DocumentKey>& keys, const Changes& changes) {
    // The SET list is built once for all documents. For example, texts [(POPIS, a), (DOPRAVA, b)]
    // give "POPIS = :V0,DOPRAVA = :V1", and the loop below binds :V0 and :V1 in the same order.
    QStringList sets;
    for (int i = 0; i < changes.texts.size(); ++i)
        sets << changes.texts.at(i).first + QStringLiteral(" = :V%1").arg(i);
    if (changes.splatnost) sets << QStringLiteral("SPLATNOST = :SPLATNOST");
    for (const DocumentKey& key : keys) {
        // With no text columns and no due date, no header update runs; the tax date and the VS are
        // still handled for each document.
        if (!sets.isEmpty()) {
            db::Query q(db_, tx_);
            q.setSql(QStringLiteral("update DOKLADY set ") + sets.join(u',') + kWhereKey);
            for (int i = 0; i < changes.texts.size(); ++i)
                q.setParam(QStringLiteral("V%1").arg(i), changes.texts.at(i).second);
            if (changes.splatnost) q.setParam(QStringLiteral("SPLATNOST"), *changes.splatnost);
            bindKey(q, key);
            q.execute();
        }
        if (changes.duzp) applyTaxDate(key, *changes.duzp);
        if (changes.stripVsZeros) stripVs(key);
    }
}

void BulkDocumentChanges::applyTaxDate(const DocumentKey& key, const QDate& date) {
    db::Query set(db_, tx_);
    set.setSql(QStringLiteral("update DOKLADY set DATUM_DPH = :D") + kWhereKey +
               QStringLiteral(" returning FIRMA_ID, ZAKAZKA, SAZBY_DPH"));
    set.setParam(QStringLiteral("D"), date);
    bindKey(set, key);
    set.execute();
    // No returned row means no such document, so its lines and stock are left alone.
    if (!set.hasRow()) return;
    const DocumentLines::HeaderPush push{set.value(0).trimmed(), date, set.value(1).trimmed(),
                                         SkladovePriznakyDruhu(key.kind)};
    // All three returned values are taken before close(): columns 0 to 2 are FIRMA_ID, ZAKAZKA and
    // SAZBY_DPH.
    const QString rateList = set.value(2).trimmed();
    set.close();
    DocumentLines(db_, tx_, dialogs_, key.stred)
        .AktualizujRadkyDokladu(key.kind, key.number, push,
                                DocumentRates::ofDocument(rateList, date, rates_));
    DocumentStock::recount(
        db_, tx_, key.stred, warehouse_,
        DocumentStock::goodsItems(db_, tx_, key.stred, KindCode(key.kind), key.number));
}

void BulkDocumentChanges::stripVs(const DocumentKey& key) {
    db::Query read(db_, tx_);
    read.setSql(QStringLiteral("select VS from DOKLADY") + kWhereKey);
    bindKey(read, key);
    read.execute();
    // A missing document reads as an empty VS, which the check below skips.
    const QString vs = read.next() ? read.value(0).trimmed() : QString();
    read.close();
    if (!vs.startsWith(u'0')) return;
    db::Query write(db_, tx_);
    write.setSql(QStringLiteral("update DOKLADY set VS = :VS") + kWhereKey);
    write.setParam(QStringLiteral("VS"), withoutLeadingZeros(vs));
    bindKey(write, key);
    write.execute();
}
