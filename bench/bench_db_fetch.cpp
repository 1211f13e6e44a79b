// Fetching a wide table of 1,000,000 rows forward: through the database layer (Query and
// Dataset) against a bare loop over the Firebird OO API, in one process on one database.
// The three forms run by turns; counters: each form's median seconds and its growth of the
// resident memory during a fetch.
#include <benchmark/benchmark.h>

#include "Ratios.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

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

// Bare OO API: fetch every row and decode every field into the same C++ values.
void bareOoApi(Database& d) {
    if (bare::fetch(d, kSelect) != kRows) throw std::runtime_error("bare loop: wrong row count");
}

// The layer's Query: fetch and read every field as a Value.
void layerQuery(Database& d) {
    Transaction tx(d, TxKind::ReadList);
    Query q(d, tx);
    q.setSql(QString::fromLatin1(kSelect));
    q.execute();
    long rows = 0;
    while (q.next()) {
        ++rows;
        for (int i = 0; i < q.fieldCount(); ++i) benchmark::DoNotOptimize(q.value(i));
    }
    if (rows != kRows) throw std::runtime_error("query: wrong row count");
    tx.commit();
}

// The layer's Dataset: each row becomes the current row with all its fields.
void layerDataset(Database& d) {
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
    if (rows != kRows) throw std::runtime_error("dataset: wrong row count");
    tx.commit();
}

// Each run takes seconds and the goal is tight: the three forms run by turns in seven rounds, in
// CPU time (the embedded engine fetches in this process and nothing waits or writes), and each
// ratio is the median of the rounds' ratios. The counters give each form's median seconds and the
// most its fetch grew the resident memory.
void BM_FetchByTurns(benchmark::State& state) {
    Database& d = benchDb();
    std::map<std::string, long> growth;
    const auto form = [&](const std::string& name, void (*fetch)(Database&)) {
        return bench::ByTurns::Form{name, [&d, &growth, name, fetch] {
                                        const long before = bare::residentKb();
                                        fetch(d);
                                        growth[name] = std::max(growth[name], bare::residentKb() - before);
                                    }};
    };
    try {
        bench::ByTurns::run(state,
                            {form("BM_BareOoApi", bareOoApi), form("BM_LayerQuery", layerQuery),
                             form("BM_LayerDataset", layerDataset)},
                            bench::Timing::Cpu);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (const auto& [name, kb] : growth) state.counters[name + "_rss_growth_kb"] = double(kb);
}

BENCHMARK(BM_FetchByTurns)->Unit(benchmark::kSecond)->Iterations(7);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_LayerQuery", "BM_BareOoApi", 1.3, true,
          "the layer's query against a bare OO API loop"},
         {"BM_LayerDataset", "BM_BareOoApi", 1.05, true,
          "the layer's dataset against a bare OO API loop"}},
        bench::Timing::Cpu);
}
