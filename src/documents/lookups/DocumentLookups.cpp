/*
 * Finds the documents that incoming payments pay, and lists and flags a document's goods lines,
 * within one cost centre and transaction. Symbols are compared without leading zeros on both
 * sides; on the database side this uses TRIM(LEADING '0' …) expressions. NajdiDokladKUhrade
 * queries kind by kind for a single payment. NajdiDokladyKUhrade loads candidates for a batch in
 * chunks of symbols and matches them in memory by the same rules: kinds chosen by the sign of the
 * amount, a tax-date limit, and exactly one hit per kind. DoplnRokDokladu fills the ROK column of
 * headers from their tax dates.
 */
#include "documents/lookups/DocumentLookups.h"

#include "core/startup/MainWindowLink.h"
#include "documents/DocumentKinds.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include "stock/PriceListDelete.h"

namespace {

// Kinds found by their number or VS alone.
bool matchedByNumber(const QString& kind) {
    // The ';' appended to the kind keeps a shorter code from matching inside a longer one: "PR;"
    // is not found in "PRO;".
    return QStringLiteral("PRO;VFA;DVF;PHO;").contains(kind + u';');
}

QStringList sortedUnique(QStringList list) {
    list.sort();
    list.removeDuplicates();
    return list;
}

}  // namespace

DocumentLookups::DocumentLookups(db::Database& firm, db::Transaction& tx, const QString& centre)
    : db_(firm), tx_(tx), centre_(centre) {}

// For example, " 00123 " becomes "123", while "000" becomes empty and is then treated as having no
// symbol.
QString DocumentLookups::bezNul(const QString& symbol) {
    QString s = symbol.trimmed();
    int i = 0;
    while (i < s.size() && s.at(i) == u'0') ++i;
    return s.mid(i);
}

namespace {

// The stripped forms as the expression indexes hold them.
const QString kVsNz = QStringLiteral("TRIM(LEADING '0' FROM VS)");
const QString kCisloNz = QStringLiteral("TRIM(LEADING '0' FROM CISLO_DOKLADU)");

QStringList kindsFor(const Decimal& amount) {
    // A positive amount tries VFA, PRO, PHO and DPF in that order. A zero or negative amount tries
    // PFA and DVF.
    return amount > Decimal() ? QStringList{"VFA", "PRO", "PHO", "DPF"} : QStringList{"PFA", "DVF"};
}

// The date a matching document's tax date may not pass; invalid: no limit.
QDate dateLimit(const QString& kind, const QDate& paid) {
    // Kinds found by number are limited to the payment date itself; other kinds get 30 more days.
    // For example, a payment dated 10.3. gives VFA the limit 10.3. and PFA the limit 9.4.
    if (!paid.isValid() || matchedByNumber(kind)) return paid;
    return paid.addDays(30);
}

QString rightTrimmed(const QString& s) {
    // Only trailing spaces are removed, unlike trimmed(), matching CHAR padding from the database.
    int n = s.size();
    while (n > 0 && s.at(n - 1) == u' ') --n;
    return s.left(n);
}

}  // namespace

bool DocumentLookups::NajdiDokladKUhrade(const Payment& payment, Found& found) {
    // found.centre is both input and output: when it is not empty, it restricts the search to that
    // centre.
    found.status.clear();
    const QString vs = bezNul(payment.vs);
    if (vs.isEmpty()) return false;
    for (const QString& kind : kindsFor(payment.amount)) {
        QString sql = QStringLiteral(
            "select first 2 STRED, CISLO_DOKLADU, UCTO_PREDKONTACE from "
            "DOKLADY where DOKLAD_TYP = :KIND");
        if (!found.centre.isEmpty()) sql += QStringLiteral(" and STRED = :STRED");
        const QDate limit = dateLimit(kind, payment.date);
        // Symbols from a statement may be longer than the columns: they are compared as
        // longer texts, so they simply find nothing.
        if (matchedByNumber(kind)) {
            // Kinds found by number match when either the stripped number or the stripped VS
            // equals the payment's symbol.
            sql += QStringLiteral(" and (%1 = cast(:VS as varchar(60)) or %2 = cast(:VS as varchar(60)))")
                       .arg(kCisloNz, kVsNz);
        } else {
            // The other kinds need the stripped VS together with an exact account and bank code.
            sql += QStringLiteral(
                       " and %1 = cast(:VS as varchar(60)) and UCET = cast(:UCET as varchar(60)) "
                       "and BANKA = cast(:BANKA as varchar(60))")
                       .arg(kVsNz);
        }
        if (limit.isValid()) sql += QStringLiteral(" and DATUM_DPH <= :DATUM");
        db::Query q(db_, tx_);
        q.setSql(sql);
        q.setParam(QStringLiteral("KIND"), kind);
        q.setParam(QStringLiteral("VS"), vs);
        if (q.hasParam(QStringLiteral("STRED"))) q.setParam(QStringLiteral("STRED"), found.centre);
        if (q.hasParam(QStringLiteral("UCET"))) {
            q.setParam(QStringLiteral("UCET"), payment.account);
            q.setParam(QStringLiteral("BANKA"), payment.bankCode);
        }
        if (q.hasParam(QStringLiteral("DATUM"))) q.setParam(QStringLiteral("DATUM"), limit);
        q.execute();
        if (!q.next()) continue;
        const QString centre = q.value(0).trimmed();
        const QString number = q.value(1).trimmed();
        const QString postingTemplate = q.value(2).trimmed();
        // Two matching documents of one kind make that kind ambiguous; the search moves on to the
        // next kind instead of failing.
        if (q.next()) continue;  // more than one: no match of this kind
        found.status = QStringLiteral("OK");
        found.reference = DocumentReference(kind, number);
        found.postingTemplate = postingTemplate;
        found.centre = centre;
        return true;
    }
    return false;
}

void DocumentLookups::NajdiDokladyKUhrade(const std::vector<Payment>& payments,
                                         std::vector<Found>& found) {
    // found is resized to match payments. Any entry's existing centre acts as the centre filter,
    // as in the single version.
    found.resize(payments.size());
    struct Candidate {
        QString centre, kind, number, account, bank, postingTemplate;
        bool accountAndBank = false;  // neither is null
        QDate taxDate;
        QString vsNz, numberNz;
    };
    std::vector<Candidate> candidates;
    QHash<QString, QList<int>> byKey;  // stripped symbol -> candidates (by VS or number)

    QStringList symbols;
    {
        QSet<QString> seen;
        for (const Payment& p : payments) {
            const QString vs = bezNul(p.vs);
            if (!vs.isEmpty() && !seen.contains(vs)) {
                seen.insert(vs);
                symbols << vs;
            }
        }
    }
    // A document whose number is a symbol of one chunk and whose VS is one of another comes
    // back from both chunks: it is a candidate once.
    QSet<QString> seenDocuments;
    constexpr int kChunk = 100;
    // For example, 250 distinct symbols run three queries of 100, 100 and 50, each binding :V0
    // upward, and every query matches both the VS and the number.
    for (int from = 0; from < symbols.size(); from += kChunk) {
        const int n = std::min<int>(kChunk, symbols.size() - from);
        QStringList names;
        for (int i = 0; i < n; ++i) names << QStringLiteral(":V%1").arg(i);
        const QString list = names.join(u',');
        db::Query q(db_, tx_);
        q.setSql(QStringLiteral("select STRED, DOKLAD_TYP, CISLO_DOKLADU, UCET, BANKA, "
                                "UCTO_PREDKONTACE, DATUM_DPH, %1, %2 from DOKLADY where "
                                "%1 in (%3) or %2 in (%3)")
                     .arg(kVsNz, kCisloNz, list));
        for (int i = 0; i < n; ++i)
            q.setParam(QStringLiteral("V%1").arg(i), symbols.at(from + i));
        q.execute();
        while (q.next()) {
            Candidate c;
            c.kind = rightTrimmed(q.value(1).toString());
            // Rows of any other kind are dropped before they become candidates.
            if (!QStringLiteral("VFA;PRO;PHO;DPF;PFA;DVF;").contains(c.kind + u';')) continue;
            c.centre = q.value(0).toString();
            c.number = q.value(2).toString();
            c.account = q.value(3).toString();
            c.bank = q.value(4).toString();
            // A null account or bank code never matches the kinds matched by VS, even when the
            // payment's account and bank code are empty.
            c.accountAndBank = !q.isNull(3) && !q.isNull(4);
            c.postingTemplate = q.value(5).trimmed();
            c.taxDate = q.value(6).toDate();
            c.vsNz = rightTrimmed(q.value(7).toString());
            c.numberNz = rightTrimmed(q.value(8).toString());
            // The 0x1f separator keeps the fields of the key apart, so different triples cannot
            // join into the same key.
            const QString key = c.centre + u'\x1f' + c.kind + u'\x1f' + c.number;
            if (seenDocuments.contains(key)) continue;
            seenDocuments.insert(key);
            const int at = int(candidates.size());
            candidates.push_back(c);
            byKey[c.vsNz].append(at);
            // Each candidate is indexed under its stripped VS and, when different, under its
            // stripped number, so one lookup by the payment's symbol covers both.
            if (c.numberNz != c.vsNz) byKey[c.numberNz].append(at);
        }
    }

    for (std::size_t i = 0; i < payments.size(); ++i) {
        const Payment& p = payments[i];
        Found& f = found[i];
        f.status.clear();
        const QString vs = bezNul(p.vs);
        if (vs.isEmpty()) continue;
        const QList<int> mine = byKey.value(vs);
        const QString centre = rightTrimmed(f.centre);
        for (const QString& kind : kindsFor(p.amount)) {
            const QDate limit = dateLimit(kind, p.date);
            const bool byNumber = matchedByNumber(kind);
            int hits = 0;
            int hit = -1;
            for (int at : mine) {
                const Candidate& c = candidates[std::size_t(at)];
                if (c.kind != kind) continue;
                // The centre filter compares right-trimmed values, as the single version's STRED
                // parameter does.
                if (!centre.isEmpty() && rightTrimmed(c.centre) != centre) continue;
                if (byNumber) {
                    if (c.vsNz != vs && c.numberNz != vs) continue;
                } else if (c.vsNz != vs || rightTrimmed(c.account) != rightTrimmed(p.account) ||
                           rightTrimmed(c.bank) != rightTrimmed(p.bankCode) || !c.accountAndBank) {
                    continue;
                }
                // When a limit applies, a candidate without a tax date is rejected.
                if (limit.isValid() && (!c.taxDate.isValid() || c.taxDate > limit)) continue;
                ++hits;
                hit = at;
            }
            // As in the single version, only exactly one hit of a kind counts; with zero or
            // several hits the next kind is tried.
            if (hits != 1) continue;
            const Candidate& c = candidates[std::size_t(hit)];
            f.status = QStringLiteral("OK");
            f.reference = DocumentReference(kind, c.number.trimmed());
            f.postingTemplate = c.postingTemplate;
            f.centre = c.centre.trimmed();
            break;
        }
    }
}

int DocumentLookups::PocetPohybuPolozky(const QString& itemId) {
    return PriceListDelete::PocetPohybuPolozky(db_, tx_, centre_, itemId);
}

QStringList DocumentLookups::goodsItems(const QString& kind, const QString& number,
                                        bool changedOnly) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select distinct ID_CENIK from POHYB") + kWhereDocument +
             QStringLiteral(" and TYP_POLOZKY like 'Z%' and ID_CENIK is not null") +
             (changedOnly ? QStringLiteral(" and AKTUALIZUJ = 'T'") : QString()));
    q.setParams({{QStringLiteral("KIND"), KindCode(kind)},
                 {QStringLiteral("CISLO"), number},
                 {QStringLiteral("STRED"), centre_}});
    q.execute();
    QStringList items;
    while (q.next()) items << q.value(0).trimmed();
    // The result is sorted and has no duplicates.
    return sortedUnique(items);
}

void DocumentLookups::SeznamZboziDokladu(QStringList& items, bool collect, const QString& kind,
                                         const QString& number) {
    if (collect) {
        items = goodsItems(kind, number, false);
        return;
    }
    // Otherwise the result is this document's changed goods plus every previously collected item
    // no longer on it. For example, with items {A, B} and current lines A and C, where C is
    // flagged, the result is {B, C}.
    const QStringList all = goodsItems(kind, number, false);
    QStringList changed = goodsItems(kind, number, true);
    for (const QString& item : items)
        if (!all.contains(item)) changed << item;
    items = sortedUnique(changed);
}

void DocumentLookups::ZrusAktualizujPohyb(const QString& kind, const QString& number) {
    db::Query q(db_, tx_);
    // Every line of the document is reset, not only the goods lines.
    q.setSql(QStringLiteral("update POHYB set AKTUALIZUJ = 'F'") + kWhereDocument);
    q.setParams({{QStringLiteral("KIND"), KindCode(kind)},
                 {QStringLiteral("CISLO"), number},
                 {QStringLiteral("STRED"), centre_}});
    q.execute();
}

int DocumentLookups::DoplnRokDokladu(db::Database& firm, db::Transaction& tx, bool all) {
    struct Header {
        QString stred, kind, number;
        QDate taxDate;
    };
    QList<Header> headers;
    db::Query read(firm, tx);
    // With all set, every header is rewritten; otherwise only headers whose ROK is null or below
    // 1990. The order follows the tax date.
    read.setSql(QStringLiteral("select STRED, DOKLAD_TYP, CISLO_DOKLADU, DATUM_DPH from DOKLADY") +
                (all ? QString() : QStringLiteral(" where ROK is null or ROK < 1990")) +
                QStringLiteral(" order by DATUM_DPH"));
    read.execute();
    // All headers are read before the first update runs.
    while (read.next())
        headers.append({read.value(0).toString(), read.value(1).toString(),
                        read.value(2).toString(), read.value(3).toDate()});
    db::Query write(firm, tx);
    write.setSql(QStringLiteral("update DOKLADY set ROK = :ROK where STRED = :STRED and "
                                "DOKLAD_TYP = :KIND and CISLO_DOKLADU = :CISLO"));
    for (const Header& h : headers) {
        // A header without a tax date has no year: 0, the column's empty value.
        write.setParams({{QStringLiteral("ROK"), h.taxDate.isValid() ? h.taxDate.year() : 0},
                         {QStringLiteral("STRED"), h.stred},
                         {QStringLiteral("KIND"), h.kind},
                         {QStringLiteral("CISLO"), h.number}});
        write.execute();
        MainWindowLink::instance().showStatus(h.kind.trimmed() + u'-' + h.number.trimmed());
    }
    // Returns the number of headers written, including those given 0.
    return int(headers.size());
}
