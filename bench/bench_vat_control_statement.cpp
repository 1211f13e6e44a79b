// The VAT control statement on the large firm (100,000 documents with 1,000,000 lines over
// 2025 and 2026): the statements of all eight quarters, built from one grouped query per
// document kind, against one raw aggregate query over the same documents and lines.
#include <benchmark/benchmark.h>

#include "LargeFirm.h"
#include "Ratios.h"
#include "platform/dialogs/DialogService.h"
#include "vat/Tobj_kontrolni_hlaseni.h"

namespace {

// Each iteration builds eight statements, one per year and quarter, and each uses a new
// Tobj_kontrolni_hlaseni so that none carries state from another.
void BM_ControlStatementsOfTwoYears(benchmark::State& state) {
    db::Database& d = largefirm::database();
    DialogService& dialogs = DialogService::instance();
    std::int64_t skipped = 0;
    for (auto _ : state) {
        for (int year : {2025, 2026})
            for (int quarter = 1; quarter <= 4; ++quarter) {
                Tobj_kontrolni_hlaseni kh(d, dialogs);
                // For year 2025 and quarter 3 the period reads "Q 2025-Q3" and the id reads
                // "BENCH2025Q3".
                kh.setPeriod(QStringLiteral("Q %1-Q%2").arg(year).arg(quarter));
                kh.statementId = QStringLiteral("BENCH%1Q%2").arg(year).arg(quarter);
                // A failed build flags the run as an error, but the remaining quarters still run.
                if (!kh.Sestavit_KH()) state.SkipWithError("the statement was not built");
                // skipped accumulates over all iterations, so with three iterations it is three
                // times one pass's total.
                skipped += kh.skipped().size();
            }
    }
    state.counters["skipped"] = double(skipped);
}
BENCHMARK(BM_ControlStatementsOfTwoYears)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawAggregateOverTheSameRows(benchmark::State& state) {
    db::Database& d = largefirm::database();
    for (auto _ : state) {
        db::Transaction tx(d, db::TxKind::Report);
        db::Query q(d, tx);
        // Lines are joined to their documents on type, number and centre. The rows are filtered by
        // VAT date over both years and the seven kinds, then grouped per document and VAT rate.
        q.setSql(QStringLiteral(
            "select d.STRED, d.DOKLAD_TYP, d.CISLO_DOKLADU, p.SAZBA_DPH, sum(p.CENA_CELKEM), "
            "sum(p.CENA_S_DPH - p.CENA_CELKEM) from DOKLADY d join POHYB p on "
            "p.DOKLAD_TYP = d.DOKLAD_TYP and p.CISLO_DOKLADU = d.CISLO_DOKLADU and "
            "p.STRED = d.STRED where d.DATUM_DPH between '2025-01-01' and '2026-12-31' and "
            "d.DOKLAD_TYP in ('VFA', 'PHO', 'MAL', 'PRO', 'DVF', 'PFA', 'DPF') "
            "group by d.STRED, d.DOKLAD_TYP, d.CISLO_DOKLADU, p.SAZBA_DPH"));
        q.execute();
        std::int64_t rows = 0;
        while (q.next()) ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_RawAggregateOverTheSameRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The eight statements are paired with the single aggregate under the goal 2.0.
    return bench::runWithRatios(
        argc, argv,
        {{"BM_ControlStatementsOfTwoYears", "BM_RawAggregateOverTheSameRows", 2.0, true,
          "the control statements against one raw aggregate query"}});
}
