// Fetching a wide table of 1,000,000 rows forward: through the database layer (Query and
// Dataset) against a bare loop over the Firebird OO API, in one process on one database.
// Counters: rows per second and the growth of the resident memory during the fetch.
#include <benchmark/benchmark.h>

#include "Ratios.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>


#include "BareFetch.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

using namespace db;

namespace {

constexpr int kRows = 1'000'000;
const char* kSelect = "select * from WIDE";

void exec(Database& d, const QString& sql) {
    Transaction tx(d);
    Query q(d, tx);
    q.setParamCheck(false);  // PSQL variables (:i) are not parameters here
    q.setSql(sql);
    q.execute();
    tx.commit();
}

// One database for all benchmarks of the run.
Database& benchDb() {
    static QTemporaryDir dir;
    static Database d;
    if (d.isConnected()) return d;
    ConnectParams p;
    p.path = dir.filePath(QStringLiteral("bench.fdb"));
    d.create(p);
    exec(d, QStringLiteral(
        "create table WIDE (AIC integer not null primary key, STRED varchar(3), "
        "DOKLAD_TYP char(3), CISLO_DOKLADU varchar(12), PORADI integer, ID_CENIK varchar(25), "
        "NAZEV varchar(60), MJ varchar(5), MNOZSTVI numeric(18,4), ZAKL_CENA numeric(18,6), "
        "JEDN_CENA numeric(18,6), SAZBA_DPH numeric(18,2), CENA_CELKEM numeric(18,4), "
        "CENA_S_DPH numeric(18,4), DATUM date, SKLAD char(1), PRIJEM char(1), "
        "POZNAMKA varchar(80), ZMENA timestamp, KONC_KS numeric(18,4))"));
    exec(d, QStringLiteral("create table N (I integer)"));
    exec(d, QStringLiteral("execute block as declare i integer = 0; begin "
                           "while (i < 1000) do begin insert into N values (:i); i = i + 1; end end"));
    exec(d, QStringLiteral(
        "insert into WIDE select a.I * 1000 + b.I, '000', 'VFA', 'VFA-' || a.I, b.I, "
        "'ITEM-' || mod(a.I * 7 + b.I, 20000), 'Zboží číslo ' || b.I || ' – šroubek', 'ks', "
        "b.I + 0.5, 123.456789, 99.99, 21, (b.I + 0.5) * 99.99, (b.I + 0.5) * 120.99, "
        "dateadd(mod(b.I, 365) day to date '2026-01-01'), 'T', 'F', 'Poznámka řádku', "
        "current_timestamp, b.I from N a cross join N b"));
    return d;
}

void reportMemory(benchmark::State& state, long before) {
    state.counters["rss_growth_kb"] = double(bare::residentKb() - before);
    state.counters["rows_per_s"] =
        benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Bare OO API: fetch every row and decode every field into the same C++ values.
void BM_BareOoApi(benchmark::State& state) {
    Database& d = benchDb();
    const long before = bare::residentKb();
    for (auto _ : state)
        if (bare::fetch(d, kSelect) != kRows) state.SkipWithError("wrong row count");
    reportMemory(state, before);
}

// The layer's Query: fetch and read every field as a Value.
void BM_LayerQuery(benchmark::State& state) {
    Database& d = benchDb();
    const long before = bare::residentKb();
    for (auto _ : state) {
        Transaction tx(d, TxKind::ReadList);
        Query q(d, tx);
        q.setSql(QString::fromLatin1(kSelect));
        q.execute();
        long rows = 0;
        while (q.next()) {
            ++rows;
            for (int i = 0; i < q.fieldCount(); ++i) benchmark::DoNotOptimize(q.value(i));
        }
        if (rows != kRows) state.SkipWithError("wrong row count");
        tx.commit();
    }
    reportMemory(state, before);
}

// The layer's Dataset: each row becomes the current row with all its fields.
void BM_LayerDataset(benchmark::State& state) {
    Database& d = benchDb();
    const long before = bare::residentKb();
    for (auto _ : state) {
        Transaction tx(d, TxKind::ReadList);
        Dataset ds(d, tx);
        ds.setSelectSql(QString::fromLatin1(kSelect));
        ds.open();
        long rows = 0;
        while (!ds.eof()) {
            ++rows;
            benchmark::DoNotOptimize(ds.field(0));
            ds.next();
        }
        if (rows != kRows) state.SkipWithError("wrong row count");
        tx.commit();
    }
    reportMemory(state, before);
}

// Each run takes seconds and the goal is tight: the ratios take the fastest of seven runs of
// each, the runs of the three interleaved at random, in CPU time (the embedded engine fetches
// in this process and nothing waits or writes).
BENCHMARK(BM_BareOoApi)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);
BENCHMARK(BM_LayerQuery)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);
BENCHMARK(BM_LayerDataset)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_LayerQuery", "BM_BareOoApi", 1.3, true,
          "the layer's query against a bare OO API loop"},
         {"BM_LayerDataset", "BM_BareOoApi", 1.05, true,
          "the layer's dataset against a bare OO API loop"}},
        bench::Timing::Cpu, bench::Order::Interleaved);
}
