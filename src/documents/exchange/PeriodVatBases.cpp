/*
 * Reads the documents of one kind in a tax period, with their VAT bases, from a single grouped
 * query. Rows arrive one per document and line rate, sorted so that each document's rows are
 * adjacent. read() folds each such run into one PeriodDocument and lets VatRateClasses work out
 * its bases against the header's stored amounts.
 */
#include "documents/exchange/PeriodVatBases.h"

#include <optional>
#include <stdexcept>

#include "platform/db/Query.h"

namespace {

// The header's columns (0-15), then the line rate and its sums (16-20).
const QString kSelect = QStringLiteral(
    "select d.STRED, d.DOKLAD_TYP, d.CISLO_DOKLADU, d.ROK, d.DATUM_DPH, d.DATUM_DPH_KH, d.DIC, "
    "d.TYP_DPH, d.CELKEMKC, d.VS, d.SAZBY_DPH, d.ZAKL0, d.ZAKL22, d.DPH22, d.ZAKL5, d.DPH5, "
    "p.SAZBA_DPH, sum(p.CENA_CELKEM), sum(p.CENA_S_DPH - p.CENA_CELKEM), sum(p.CENA_S_DPH), "
    "count(p.CISLO_DOKLADU) "
    "from DOKLADY d left join POHYB p on p.DOKLAD_TYP = d.DOKLAD_TYP and "
    "p.CISLO_DOKLADU = d.CISLO_DOKLADU and p.STRED = d.STRED "
    "where d.DATUM_DPH >= :D1 and d.DATUM_DPH <= :D2 and d.DOKLAD_TYP = :T");
// Grouping by p.SAZBA_DPH gives one row per line rate. The left join keeps a document without
// lines as a single row whose rate is null and whose line count is 0. The sort on the document key
// keeps one document's rows together, which read() relies on.
const QString kGroup = QStringLiteral(
    " group by d.CISLO_DOKLADU, d.STRED, d.ROK, d.DOKLAD_TYP, d.DATUM_DPH, d.DATUM_DPH_KH, "
    "d.DIC, d.TYP_DPH, d.CELKEMKC, d.VS, d.SAZBY_DPH, d.ZAKL0, d.ZAKL22, d.DPH22, d.ZAKL5, "
    "d.DPH5, p.SAZBA_DPH order by d.CISLO_DOKLADU, d.STRED, d.ROK");

PeriodDocument header(const db::Query& q) {
    PeriodDocument h;
    h.stred = q.value(0).trimmed();
    h.kind = q.value(1).trimmed();
    h.number = q.value(2).trimmed();
    h.rok = q.value(3).trimmed();
    h.dph = q.value(4).toDate();
    h.dphKh = q.value(5).toDate();
    h.dic = q.value(6).trimmed();
    h.typDph = q.value(7).trimmed();
    h.total = q.value(8).toDecimal();
    h.vs = q.value(9).trimmed();
    return h;
}

VatHeaderAmounts amounts(const db::Query& q) {
    return {q.value(11).toDecimal(), q.value(12).toDecimal(), q.value(13).toDecimal(),
            q.value(14).toDecimal(), q.value(15).toDecimal()};
}

}  // namespace

std::vector<PeriodDocument> PeriodVatBases::read(db::Database& firm, db::Transaction& tx,
                                                 const QString& kind, const QDate& from,
                                                 const QDate& to, bool taxDocumentsOnly,
                                                 Tobj_dph& rates) {
    db::Query q(firm, tx);
    // The tax-document filter extends the where clause, so it has to go between the select and the
    // group by.
    q.setSql(kSelect + (taxDocumentsOnly ? QStringLiteral(" and d.DANOVY_DOKLAD = 'T'") : QString()) +
             kGroup);
    q.setParams({{QStringLiteral("D1"), from}, {QStringLiteral("D2"), to},
                 {QStringLiteral("T"), kind}});
    q.execute();
    std::vector<PeriodDocument> out;
    std::optional<VatRateClasses> classes;
    VatHeaderAmounts headerAmounts;
    // finish resets classes, so when the next document's rate set fails to read, its rows cannot
    // be added to the previous document's classes.
    const auto finish = [&] {
        if (classes) out.back().bases = classes->result(headerAmounts);
        classes.reset();
    };
    QString key;
    while (q.next()) {
        // The key joins number, centre and year with a control character, so two different keys
        // cannot run together into the same text.
        const QString rowKey = q.value(2).trimmed() + u'\x1f' + q.value(0).trimmed() + u'\x1f' +
                               q.value(3).trimmed();
        if (out.empty() || rowKey != key) {
            finish();
            key = rowKey;
            out.push_back(header(q));
            headerAmounts = amounts(q);
            try {
                classes.emplace(DocumentRates::ofDocument(q.value(10).trimmed(), q.value(4).toDate(),
                                                          rates));
            } catch (const std::exception&) {
                // A document whose rates cannot be read is named by the caller, never
                // given another document's amounts.
                out.back().readable = false;
            }
        }
        // Rows of an unreadable document are skipped, and its bases stay default-constructed.
        if (!classes) continue;
        const std::optional<Decimal> rate =
            q.isNull(16) ? std::nullopt : std::optional<Decimal>(q.value(16).toDecimal());
        classes->add(rate, q.value(17).toDecimal(), q.value(18).toDecimal(),
                     q.value(19).toDecimal(), q.value(20).toInt());
    }
    // This closes the last document; with no rows at all, classes is empty and out is never
    // touched.
    finish();
    return out;
}
