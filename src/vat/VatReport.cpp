/*
 * Fills VYKAZ_DPH for one period from sources read in one unit of work: document groups from
 * DOKLADY, cash-desk sums from POKLADNA, one journal total from JDENIK, and the list of centres.
 * For each centre, the document groups are filtered by kind, VAT type, tax-document flag and
 * payment, then written as rows tagged with a series and a VAT type from "1" to "4". summary()
 * later reads those rows back by VAT type into the return's variables. The foreign-purchase and
 * other-VAT-type checks run in the same transaction, and their warnings appear only after the
 * commit.
 */
#include "vat/VatReport.h"

#include <map>
#include <tuple>
#include <vector>

#include "core/text/Strings.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "vat/Tobj_kontrolni_hlaseni.h"

// Adds the five fields one by one; this gathers several document groups into one row.
VatReport::Sums& VatReport::Sums::operator+=(const Sums& o) {
    z0 += o.z0, z5 += o.z5, z22 += o.z22, dph5 += o.dph5, dph22 += o.dph22;
    return *this;
}

VatReport::Sums VatReport::Sums::negated() const { return {-z0, -z5, -z22, -dph5, -dph22}; }

VatReport::VatReport(db::Database& firm, DialogService& dialogs) : firm_(firm), dialogs_(dialogs) {}

namespace {

// One group of documents of a centre.
struct DocumentGroup {
    QString centre, kind, vatType, payment;
    bool taxDocument = false;
    VatReport::Sums sums;
};

// Reads five consecutive columns starting at `first`, in the order z0, z5, z22, dph5, dph22. Every
// query must therefore select its sums in that order.
VatReport::Sums sumsOf(const db::Query& q, int first) {
    return {q.value(first).toDecimal(), q.value(first + 1).toDecimal(),
            q.value(first + 2).toDecimal(), q.value(first + 3).toDecimal(),
            q.value(first + 4).toDecimal()};
}

}  // namespace

bool VatReport::SumVatBySeries(const QString& periodText, const QDate& from, const QDate& to,
                               const QString& onlyCentre) {
    // Every read and write below shares this unit's transaction. Commit is reached only after all
    // rows are written and both checks have run; a db::Error before that returns false after its
    // message.
    db::UnitOfWork work(firm_);
    try {
        db::Transaction& tx = work.tx();
        std::vector<DocumentGroup> groups;
        {
            db::Query q(firm_, tx);
            q.setSql(QStringLiteral(
                "select STRED, DOKLAD_TYP, TYP_DPH, ZPUSOB_PLATBY, DANOVY_DOKLAD, sum(ZAKL0), "
                "sum(ZAKL5), sum(ZAKL22), sum(DPH5), sum(DPH22) from DOKLADY where DATUM_DPH >= :D1 "
                "and DATUM_DPH <= :D2 group by 1, 2, 3, 4, 5"));
            q.setParams({{QStringLiteral("D1"), from}, {QStringLiteral("D2"), to}});
            q.execute();
            // DANOVY_DOKLAD 'T' marks a tax document, which only the PRO kind looks at.
            while (q.next())
                groups.push_back({q.value(0).trimmed(), q.value(1).trimmed(), q.value(2).trimmed(),
                                  q.value(3).trimmed(), q.value(4).trimmed() == u"T",
                                  sumsOf(q, 5)});
        }
        // Cash desks by centre: expenses (true) and income, absolute values; the second reduced
        // rate (ZAKL_SS2, DAN_SS2) counts with the reduced rate.
        std::map<std::pair<QString, bool>, Sums> cash;
        {
            db::Query q(firm_, tx);
            // A negative CASTKA makes the second column 1, which is read as true (an expense).
            // Rows with zero CASTKA or without DD = 'T' are left out. A null in either
            // reduced-rate column counts as 0 within its pair.
            q.setSql(QStringLiteral(
                "select STRED, case when CASTKA < 0 then 1 else 0 end, sum(abs(ZAKL0)), "
                "sum(abs(coalesce(ZAKL5, 0)) + abs(coalesce(ZAKL_SS2, 0))), sum(abs(ZAKL22)), "
                "sum(abs(coalesce(DPH5, 0)) + abs(coalesce(DAN_SS2, 0))), sum(abs(DPH22)) "
                "from POKLADNA where DATUM >= :D1 and DATUM <= :D2 and DD = 'T' and CASTKA <> 0 "
                "group by 1, 2"));
            q.setParams({{QStringLiteral("D1"), from}, {QStringLiteral("D2"), to}});
            q.execute();
            while (q.next()) cash[{q.value(0).trimmed(), q.value(1).toInt() == 1}] = sumsOf(q, 2);
        }
        Sums journalIn, journalOut;
        {
            db::Query q(firm_, tx);
            // The V columns become journalIn and the P columns become journalOut; they are written
            // as JDEN rows of VAT type 2 and 1.
            q.setSql(QStringLiteral(
                "select sum(VZ0), sum(VZ5), sum(VZ22), sum(VDPH5), sum(VDPH22), sum(PZ0), "
                "sum(PZ5), sum(PZ22), sum(PDPH5), sum(PDPH22) from JDENIK where DATUM >= :D1 and "
                "DATUM <= :D2 and DD = 'T'"));
            q.setParams({{QStringLiteral("D1"), from}, {QStringLiteral("D2"), to}});
            q.execute();
            if (q.next()) {
                journalIn = sumsOf(q, 0);
                journalOut = sumsOf(q, 5);
            }
        }
        QStringList centres;
        // With onlyCentre set, only that centre's rows are written. The other centres' groups are
        // read but never match.
        if (!onlyCentre.isEmpty()) {
            centres << onlyCentre;
        } else {
            db::Query q(firm_, tx);
            q.setSql(QStringLiteral("select ID from STRED order by ID"));
            q.execute();
            while (q.next()) centres << q.value(0).trimmed();
            // A centre missing from the list still reports its documents and cash.
            for (const DocumentGroup& g : groups)
                if (!centres.contains(g.centre)) centres << g.centre;
            for (const auto& [key, sums] : cash)
                if (!centres.contains(key.first)) centres << key.first;
        }

        // The period's rows are this run's alone, one centre's or all: rows other centres
        // kept from an earlier run would be summed with them as if they were current.
        db::Query del(firm_, tx);
        del.setSql(QStringLiteral("delete from VYKAZ_DPH where OBDOBI = :O"));
        del.setParam(QStringLiteral("O"), periodText);
        del.execute();

        db::Query ins(firm_, tx);
        ins.setSql(QStringLiteral(
            "insert into VYKAZ_DPH (OBDOBI, STRED, DOKLADOVA_RADA, TYP_DPH, Z0, Z5, Z22, DPH5, "
            "DPH22, CELKEM_Z, CELKEM_DPH, CELKEM) values (:O, :S, :R, :T, :Z0, :Z5, :Z22, :DPH5, "
            ":DPH22, :CZ, :CD, :C)"));
        // The three totals are derived from the five sums. For example, z0 100, z22 1000 and dph22
        // 210 give CELKEM_Z 1100, CELKEM_DPH 210 and CELKEM 1310.
        auto write = [&](const QString& centre, const char* series, const char* type,
                         const Sums& s) {
            ins.setParams({{QStringLiteral("O"), periodText},
                           {QStringLiteral("S"), centre},
                           {QStringLiteral("R"), QString::fromLatin1(series)},
                           {QStringLiteral("T"), QString::fromLatin1(type)},
                           {QStringLiteral("Z0"), s.z0},
                           {QStringLiteral("Z5"), s.z5},
                           {QStringLiteral("Z22"), s.z22},
                           {QStringLiteral("DPH5"), s.dph5},
                           {QStringLiteral("DPH22"), s.dph22},
                           {QStringLiteral("CZ"), s.z0 + s.z22 + s.z5},
                           {QStringLiteral("CD"), s.dph5 + s.dph22},
                           {QStringLiteral("C"), s.z0 + s.z22 + s.z5 + s.dph5 + s.dph22}});
            ins.execute();
        };
        // An empty VAT type counts as none.
        enum class Filter { None, Reverse, Any };
        auto documents = [&](const QString& centre, const char* kind, Filter filter,
                             const QString& payment = {}) {
            Sums s;
            for (const DocumentGroup& g : groups) {
                if (g.centre != centre || g.kind != QLatin1String(kind)) continue;
                if (filter == Filter::None && !g.vatType.isEmpty()) continue;
                if (filter == Filter::Reverse && g.vatType != u"92e") continue;
                // Pro-formas count only when marked as tax documents, whatever the filter.
                if (g.kind == u"PRO" && !g.taxDocument) continue;
                // An empty payment skips this test. MAL groups are matched by the exact payment
                // text, so any other wording lands in neither MAL row.
                if (!payment.isEmpty() && g.payment != payment) continue;
                s += g.sums;
            }
            return s;
        };
        // Each centre gets all fifteen rows, zero sums included. The credit-note kinds DVF and DPF
        // go under the same VAT types as VFA and PFA, with their sums negated.
        for (const QString& c : centres) {
            write(c, "VFA", "1", documents(c, "VFA", Filter::None));
            write(c, "VFA", "3", documents(c, "VFA", Filter::Reverse));
            write(c, "PFA", "2", documents(c, "PFA", Filter::None));
            write(c, "PFA", "4", documents(c, "PFA", Filter::Reverse));
            write(c, "DVF", "1", documents(c, "DVF", Filter::None).negated());
            write(c, "DVF", "3", documents(c, "DVF", Filter::Reverse).negated());
            write(c, "DPF", "2", documents(c, "DPF", Filter::None).negated());
            write(c, "DPF", "4", documents(c, "DPF", Filter::Reverse).negated());
            write(c, "PRO", "1", documents(c, "PRO", Filter::Any));
            write(c, "PHO", "1", documents(c, "PHO", Filter::None));
            write(c, "PHO", "3", documents(c, "PHO", Filter::Reverse));
            write(c, "MAL-H", "1", documents(c, "MAL", Filter::Any, QStringLiteral("Hotově")));
            write(c, "MAL-K", "1",
                  documents(c, "MAL", Filter::Any, QStringLiteral("Platební kartou")));
            // operator[] inserts an empty entry for a centre without cash, so both POKL2 rows are
            // always written. The expense key, true, is written as type 2.
            write(c, "POKL2", "2", cash[{c, true}]);
            write(c, "POKL2", "1", cash[{c, false}]);
        }
        // The journal rows carry centre "-" and are written once per run, also when onlyCentre is
        // set.
        write(QStringLiteral("-"), "JDEN", "2", journalIn);
        write(QStringLiteral("-"), "JDEN", "1", journalOut);
        // Both checks read inside the transaction before the commit, so they see the data the rows
        // were built from.
        const QStringList foreign = foreignPurchases(tx, from, to, onlyCentre);
        const QStringList left = leftOut(tx, from, to, onlyCentre);
        work.commit();
        if (!foreign.isEmpty()) dialogs_.warning(foreignPurchasesText(foreign));
        if (!left.isEmpty()) dialogs_.warning(leftOutText(left));
    } catch (const db::Error& e) {
        dialogs_.showMessage(e.message());
        return false;
    }
    return true;
}

// Names received documents and their credit notes whose VAT type is null (a blank but non-null
// type is not named) and whose DIČ has a letter prefix other than CZ, in any case. A DIČ without a
// letter prefix counts as domestic.
QStringList VatReport::foreignPurchases(db::Transaction& tx, const QDate& from, const QDate& to,
                                        const QString& onlyCentre) {
    db::Query q(firm_, tx);
    q.setSql(QStringLiteral(
        "select DOKLAD_TYP, CISLO_DOKLADU, STRED, DIC from DOKLADY where DATUM_DPH >= :D1 and "
        "DATUM_DPH <= :D2 and DOKLAD_TYP in ('PFA', 'DPF') and TYP_DPH is null and DIC is not "
        "null order by DOKLAD_TYP, CISLO_DOKLADU"));
    q.setParams({{QStringLiteral("D1"), from}, {QStringLiteral("D2"), to}});
    q.execute();
    QStringList named;
    while (q.next()) {
        // The centre is filtered here rather than in SQL; an empty onlyCentre keeps every centre.
        if (!onlyCentre.isEmpty() && q.value(2).trimmed() != onlyCentre) continue;
        const QString country = Tobj_kontrolni_hlaseni::splitDic(q.value(3).trimmed()).first;
        if (country.isEmpty() || country.toUpper() == u"CZ") continue;
        named << QStringLiteral("%1-%2 (DIČ %3)")
                     .arg(q.value(0).trimmed(), q.value(1).trimmed(), q.value(3).trimmed());
    }
    return named;
}

QStringList VatReport::leftOut(db::Transaction& tx, const QDate& from, const QDate& to,
                               const QString& onlyCentre) {
    // The kinds whose rows take only an empty VAT type or "92e"; pro-formas and retail sales
    // count whatever their type.
    db::Query q(firm_, tx);
    // trim and coalesce turn both blank and null types into '', so only other types are listed.
    // The centre test passes every row when :S is empty. The amounts add the three bases and the
    // two taxes, with nulls as 0.
    q.setSql(QStringLiteral(
        "select DOKLAD_TYP, CISLO_DOKLADU, STRED, TYP_DPH, coalesce(ZAKL0, 0) + "
        "coalesce(ZAKL5, 0) + coalesce(ZAKL22, 0), coalesce(DPH5, 0) + coalesce(DPH22, 0) from "
        "DOKLADY where DATUM_DPH >= :D1 and DATUM_DPH <= :D2 and DOKLAD_TYP in ('VFA', 'PFA', "
        "'DVF', 'DPF', 'PHO') and coalesce(trim(TYP_DPH), '') not in ('', '92e') and (STRED = "
        ":S or cast(:S as varchar(8)) = '') order by DOKLAD_TYP, STRED, CISLO_DOKLADU"));
    q.setParams({{QStringLiteral("D1"), from},
                 {QStringLiteral("D2"), to},
                 {QStringLiteral("S"), onlyCentre}});
    q.execute();
    QStringList named;
    while (q.next())
        named << QStringLiteral("%1-%2 (středisko %3, typ DPH \"%4\"): základ %5 Kč, DPH %6 Kč")
                     .arg(q.value(0).trimmed(), q.value(1).trimmed(), q.value(2).trimmed(),
                          q.value(3).trimmed(), FormatAmount(q.value(4).toDecimal()),
                          FormatAmount(q.value(5).toDecimal()));
    return named;
}

// Each named document is put on its own line after the heading.
QString VatReport::leftOutText(const QStringList& documents) {
    return QStringLiteral("Výkaz DPH nezahrnuje tyto doklady - jejich typ DPH není běžný ani "
                          "přenesená daňová povinnost \"92e\". Uveďte je v přiznání sami:\n") +
           documents.join(u'\n');
}

QString VatReport::foreignPurchasesText(const QStringList& documents) {
    return QStringLiteral("Výkaz DPH počítá tyto přijaté doklady jako tuzemské, jejich partner má "
                          "zahraniční DIČ - zkontrolujte typ DPH dokladu:\n") +
           documents.join(u'\n');
}

// Reads the period's rows grouped by VAT type in a report transaction. A type without rows takes
// default sums through byType's operator[].
QMap<int, QString> VatReport::summary(const QString& periodText) {
    std::map<QString, Sums> byType;
    {
        db::UnitOfWork work(firm_, db::TxKind::Report);
        db::Query q(firm_, work.tx());
        q.setSql(QStringLiteral("select TYP_DPH, sum(Z0), sum(Z5), sum(Z22), sum(DPH5), "
                                "sum(DPH22) from VYKAZ_DPH where OBDOBI = :O group by TYP_DPH"));
        q.setParam(QStringLiteral("O"), periodText);
        q.execute();
        while (q.next()) byType[q.value(0).trimmed()] = sumsOf(q, 1);
    }
    // Each figure is rounded to whole crowns before the totals are formed, so the totals add
    // rounded values: bases 100.40 and 200.40 give 100 + 200 = 300.
    auto whole = [](Decimal d) { return d.rounded(0); };
    const Sums t1 = byType[QStringLiteral("1")], t2 = byType[QStringLiteral("2")],
               t3 = byType[QStringLiteral("3")], t4 = byType[QStringLiteral("4")];
    std::map<int, Decimal> v = {{49, whole(t1.z22)},   {50, whole(t1.z5)},   {51, whole(t1.dph22)},
                                {52, whole(t1.dph5)},  {54, whole(t2.z22)},  {55, whole(t2.z5)},
                                {56, whole(t2.dph22)}, {57, whole(t2.dph5)}, {63, whole(t4.z5)},
                                {64, whole(t4.dph5)},  {65, whole(t4.z22)},  {66, whole(t4.dph22)},
                                {67, whole(t3.z0)}};
    v[53] = v[51] + v[52];
    v[58] = v[56] + v[57];
    v[59] = v[51] + v[52] + v[64] + v[66];
    v[60] = v[56] + v[57] + v[64] + v[66];
    QMap<int, QString> out;
    for (const auto& [index, value] : v) out[index] = value.toString(0, u'.');
    // Exactly one of 61 and 62 holds a number. When 58 exceeds 53, the difference goes to 62;
    // otherwise 53 - 58 goes to 61, which is "0" when they are equal. For example, 53 = 2100 and
    // 58 = 1500 give 61 "600" and 62 empty.
    const Decimal excess = v[58] - v[53];
    out[61] = excess > Decimal() ? QString() : (v[53] - v[58]).toString(0, u'.');
    out[62] = excess > Decimal() ? excess.toString(0, u'.') : QString();
    return out;
}

// Captions are keyed by column name; SumVatBySeries writes neither SYMBOL nor UZAVRENO.
QHash<QString, QString> VatReport::columnTitles() {
    return {
        {QStringLiteral("OBDOBI"), QStringLiteral("Období")},
        {QStringLiteral("STRED"), QStringLiteral("Středisko")},
        {QStringLiteral("DOKLADOVA_RADA"), QStringLiteral("Dokladová řada")},
        {QStringLiteral("TYP_DPH"), QStringLiteral("Typ DPH")},
        {QStringLiteral("Z0"), QStringLiteral("Základ 0%")},
        {QStringLiteral("Z5"), QStringLiteral("Základ SS")},
        {QStringLiteral("Z22"), QStringLiteral("Základ ZS")},
        {QStringLiteral("DPH5"), QStringLiteral("DPH SS")},
        {QStringLiteral("DPH22"), QStringLiteral("DPH ZS")},
        {QStringLiteral("CELKEM_Z"), QStringLiteral("Součet Zákl.")},
        {QStringLiteral("CELKEM_DPH"), QStringLiteral("Součet DPH")},
        {QStringLiteral("CELKEM"), QStringLiteral("Součet")},
        {QStringLiteral("SYMBOL"), QStringLiteral("Symbol")},
        {QStringLiteral("UZAVRENO"), QStringLiteral("Uzavřeno")},
    };
}
