// The double-entry books over the large firm (see LargeFirm.h: 500 accounts, 1,000,000 journal
// rows over two years, 100,000 documents):
// - the trial balance of one year with analytic accounts: one grouped pass over the journal
//   per side (TrialBalance::compute), against the account-by-account form (one turnover query
//   per synthetic and per analytic account, LedgerRoutines::Obrat_uctu) and against the
//   bare grouped statement alone; the first run compares the lines of both forms;
// - the selection of documents to post (PostingSelection, INSERT ... SELECT ... WHERE NOT
//   EXISTS per series) against the same statements run bare.
#include <benchmark/benchmark.h>

#include "LargeFirm.h"
#include "Ratios.h"
#include "books_double/PostingSelection.h"
#include "books_double/TrialBalance.h"
#include "platform/dialogs/DialogService.h"

namespace {

TrialBalanceOptions year2026() {
    TrialBalanceOptions o;
    o.from = QDate(2026, 1, 1);
    o.to = QDate(2026, 12, 31);
    o.analytic = true;
    return o;
}

// The first pass over the journal reads the file from disk; every form is measured warm.
void warmUp(db::Database& d) {
    static bool done = false;
    if (done) return;
    done = true;
    db::Transaction tx(d, db::TxKind::Report);
    TrialBalance::compute(d, tx, year2026());
    tx.commit();
}

void BM_TrialBalanceOnePass(benchmark::State& state) {
    db::Database& d = largefirm::database();
    warmUp(d);
    for (auto _ : state) {
        db::Transaction tx(d, db::TxKind::Report);
        const QList<TrialBalanceLine> lines = TrialBalance::compute(d, tx, year2026());
        tx.commit();
        state.counters["lines"] = double(lines.size());
    }
}

void BM_TrialBalanceAccountByAccount(benchmark::State& state) {
    db::Database& d = largefirm::database();
    warmUp(d);
    for (auto _ : state) {
        db::Transaction tx(d, db::TxKind::Report);
        const QList<TrialBalanceLine> lines =
            TrialBalance::computeAccountByAccount(d, tx, year2026());
        state.PauseTiming();
        // The same output as the one pass.
        if (lines != TrialBalance::compute(d, tx, year2026()))
            state.SkipWithError("the account-by-account lines differ from the one pass");
        state.ResumeTiming();
        tx.commit();
        state.counters["lines"] = double(lines.size());
    }
}

void BM_TrialBalanceBareGroupedStatement(benchmark::State& state) {
    db::Database& d = largefirm::database();
    warmUp(d);
    for (auto _ : state) {
        db::Transaction tx(d, db::TxKind::Report);
        int groups = 0;
        db::Query q(d, tx);
        q.setSql(TrialBalance::groupedJournalSql(year2026()));
        q.setParams({{QStringLiteral("OD"), QDate(2026, 1, 1)},
                     {QStringLiteral("DO"), QDate(2026, 12, 31)}});
        q.execute();
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(3).toDecimal());
            ++groups;
        }
        tx.commit();
        state.counters["groups"] = groups;
    }
}

void BM_SelectionOfDocumentsToPost(benchmark::State& state) {
    db::Database& d = largefirm::database();
    for (auto _ : state) {
        PostingSelection selection(d, DialogService::instance());
        const int n = selection.select(QStringLiteral("BENCH"), QDate(2025, 1, 1),
                                       QDate(2026, 12, 31), PostingSelection::series());
        if (n < 0) state.SkipWithError("the selection failed");
        state.counters["documents"] = n;
    }
}

void BM_SelectionBareStatements(benchmark::State& state) {
    db::Database& d = largefirm::database();
    for (auto _ : state) {
        db::Transaction tx(d);
        db::Query q(d, tx);
        q.setSql(QStringLiteral("delete from DOKLADY_K_UCTOVANI where ID_UZIVATEL = 'BENCH'"));
        q.execute();
        q.setSql(QStringLiteral(
            "insert into DOKLADY_K_UCTOVANI (ID_UZIVATEL, STRED, DOKLAD_TYP, CISLO_DOKLADU, "
            "DATUM_DPH, FIRMA_ID, NAZEV, UCTO_PREDKONTACE, ZAKL0, ZAKL5, ZAKL22, CELKEM_BEZ_DPH, "
            "DPH5, DPH22, CELKEM_DPH, ZAOKROUHLENI, CELKEMKC) "
            "select 'BENCH', d.STRED, d.DOKLAD_TYP, d.CISLO_DOKLADU, d.DATUM_DPH, d.FIRMA_ID, "
            "d.NAZEV, d.UCTO_PREDKONTACE, d.ZAKL0, d.ZAKL5, d.ZAKL22, d.CELKEM_BEZ_DPH, d.DPH5, "
            "d.DPH22, d.CELKEM_DPH, d.ZAOKROUHLENI, d.CELKEMKC from DOKLADY d "
            "where d.DOKLAD_TYP = :T and d.DATUM_DPH >= '2025-01-01' and d.DATUM_DPH <= "
            "'2026-12-31' and not exists (select 1 from DENIK j where j.DSTRED = d.STRED and "
            "j.CISLO_DOKLADU = trim(d.DOKLAD_TYP) || '-' || d.CISLO_DOKLADU)"));
        std::int64_t n = 0;
        for (const QString& s : PostingSelection::series()) {
            q.setParam(QStringLiteral("T"), s);
            q.execute();
            n += q.rowsAffected();
        }
        tx.commit();
        state.counters["documents"] = double(n);
    }
}

}  // namespace

BENCHMARK(BM_TrialBalanceOnePass)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TrialBalanceAccountByAccount)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TrialBalanceBareGroupedStatement)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SelectionOfDocumentsToPost)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SelectionBareStatements)->Unit(benchmark::kMillisecond)->Iterations(3);
int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_TrialBalanceAccountByAccount", "BM_TrialBalanceOnePass", 10.0, false,
          "the trial balance account by account against one pass"},
         {"BM_TrialBalanceOnePass", "BM_TrialBalanceBareGroupedStatement", 1.5, true,
          "the trial balance against its grouped statement run bare"},
         {"BM_SelectionOfDocumentsToPost", "BM_SelectionBareStatements", 1.5, true,
          "the selection of documents to post against its statements run bare"}});
}
