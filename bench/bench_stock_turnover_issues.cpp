// The issued quantities of the author's turnover export over the large firm (see
// LargeFirm.h: 20,000 items and 1,000,000 lines in centre 001), for one year:
// - every item at once by the grouped statements (Tobj_OLDcenik::IssuesByItem) beside the
//   same two statements fetched bare (BareFetch.h);
// - the per-item look-ups (Find and ObratVydejeZaObdobi) on 1,000 items.
#include <benchmark/benchmark.h>

#include "BareFetch.h"
#include "LargeFirm.h"
#include "Ratios.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "stock/Tobj_OLDcenik.h"

namespace {

// These bounds span one calendar year. The bare statements below write the same dates as literals,
// so a change here must be made there too.
const QDate kFrom(2025, 1, 1);
const QDate kTo(2025, 12, 31);

// Each iteration opens a fresh Report transaction, so its cost is timed. items keeps only the size
// of the last result, and Iterations(1) makes that the single pass.
void BM_GroupedIssuesOfEveryItem(benchmark::State& state) {
    db::Database& d = largefirm::database();
    qsizetype items = 0;
    for (auto _ : state) {
        db::Transaction tx(d, db::TxKind::Report);
        items = Tobj_OLDcenik::IssuesByItem(d, tx, {QStringLiteral("001")}, kFrom, kTo).size();
    }
    state.counters["items"] = double(items);
}

void BM_BareGroupedStatements(benchmark::State& state) {
    db::Database& d = largefirm::database();
    long rows = 0;
    for (auto _ : state) {
        // The second statement nets the issues per item. DL quantities count negative and DVF
        // positive, so DVF 5 and DL 2 on one item give 3. rows adds what bare::fetch returns for
        // both statements.
        rows = bare::fetch(d, "select STRED, ID from CENIK where STRED in ('001') group by STRED, ID "
                              "having count(*) = 1");
        rows += bare::fetch(d, "select STRED, ID_CENIK, sum(iif(DOKLAD_TYP = 'DL', -KS, KS)) from POHYB "
                               "where STRED in ('001') and SKLAD = 'T' and DOKLAD_TYP in ('DL', 'DVF') "
                               "and DATUM >= '2025-01-01' and DATUM <= '2025-12-31' group by STRED, ID_CENIK");
    }
    state.counters["rows"] = double(rows);
}

void BM_PerItemLookupsOf1000Items(benchmark::State& state) {
    db::Database& d = largefirm::database();
    QStringList ids;
    {
        // The ids are gathered in their own transaction before the timed loop. The first 1000 come
        // in ID order and are trimmed before use as Find keys.
        db::Transaction tx(d, db::TxKind::Report);
        db::Query q(d, tx);
        q.setSql(QStringLiteral("select first 1000 ID from CENIK where STRED = '001' order by ID"));
        q.execute();
        while (q.next()) ids << q.value(0).trimmed();
    }
    for (auto _ : state) {
        db::Transaction tx(d, db::TxKind::Report);
        // The reader is attached to the database by its path. Only an item that Find locates is
        // asked for its turnover, and DoNotOptimize keeps that quantity from being dropped.
        tx.start();
        Tobj_OLDcenik reader(d, tx);
        reader.PripojDatabazi(d.path());
        for (const QString& id : ids)
            if (reader.Find(QStringLiteral("001"), id))
                benchmark::DoNotOptimize(reader.ObratVydejeZaObdobi(kFrom, kTo).quantity);
    }
    // Every id counts as processed, whether Find located it or not.
    state.SetItemsProcessed(state.iterations() * ids.size());
}

}  // namespace

BENCHMARK(BM_BareGroupedStatements)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GroupedIssuesOfEveryItem)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PerItemLookupsOf1000Items)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    // The grouped run is paired with the bare fetch of the same statements under the goal 1.5.
    return bench::runWithRatios(
        argc, argv,
        {{"BM_GroupedIssuesOfEveryItem", "BM_BareGroupedStatements", 1.5, true,
          "the issued quantities against their statements fetched bare"}});
}
