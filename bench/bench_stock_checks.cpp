// The line checks and the stocktaking over the large firm (LargeFirm.h: 20,000 items,
// 100,000 documents, 1,000,000 lines), on a private copy seeded with faults
// (largefirm::seedStockFaults: lines without a header, lines of missing items, lines of
// the wrong type), each beside its bare form:
// - check of missing items: StockMovementChecks::checkItemIds against the bare anti-join;
// - check of headers: checkHeaders against the bare anti-join of the 100,000 pairs, and the
//   look-up per pair in the loaded headers (the old form) on 1,000 pairs beside it;
// - repair of types: OpravaTypuPolozky (one UPDATE of the differing lines, rolled back after
//   each run) against the bare UPDATE;
// - stocktaking: TObj_sklad_aktualizace::Inventura against the whole-stock pass plus the bare
//   grouped SELECT of the same sums (the program writes them into SKLAD2, the bare form only
//   fetches them), by turns in three rounds, the median of the rounds' ratios counting.
// - the price list of 50,000 items (the copy gets 30,000 more): its first screen and the
//   last item located through the list model, against bare keyset selects of the rows the
//   model reads (ListModel::kScreen rows): the first screen and its select by turns in 20
//   rounds (each once untimed first), the median of the rounds' ratios counting; the located
//   item and its select five runs each, their median counted.
// Ratios are printed at the end.
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

#include "BareFetch.h"
#include "LargeFirm.h"
#include "Ratios.h"
#include "shell/list/ListModel.h"
#include "shell/list/ListQueryBuilder.h"
#include "stock/StockMovementChecks.h"
#include "stock/TObj_sklad_aktualizace.h"

namespace {

const QString kStred = QStringLiteral("001");
const QString kSklad = QStringLiteral("0");
const QDate kFrom(2025, 4, 1);  // the stocktaking's period
const QDate kTo(2025, 12, 31);
std::map<std::string, double> seconds;

db::Database& checksFirm() {
    static bool seeded = false;
    db::Database& d = largefirm::database();
    if (!seeded) largefirm::seedStockFaults(d);
    seeded = true;
    return d;
}

// The copy's price list of centre 001, warehouse 0.
const QString kItems = QStringLiteral(" from CENIK where STRED = '001' and ID_SKLAD = '0'");

int itemCount(db::Database& d) {
    return int(largefirm::scalar(d, QStringLiteral("select count(*)") + kItems).toInt());
}

// The copy's price list grown to 50,000 items (once).
db::Database& bigPriceList() {
    db::Database& d = checksFirm();
    if (itemCount(d) < 50'000)
        largefirm::exec(d, QStringLiteral(
                               "insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY, MJ) "
                               "select first 30000 'ZC' || d.CISLO_DOKLADU, '001', '0', "
                               "'Položka ' || d.CISLO_DOKLADU, 'Z', 'ks' from DOKLADY d"));
    return d;
}

// Of several iterations the median counts: neither a cold first one nor one slowed by the
// machine moves it.
template <typename Work>
void timed(benchmark::State& state, const char* name, Work&& work) {
    std::vector<double> runs;
    for (auto _ : state) runs.push_back(bench::secondsOf(work));
    if (!runs.empty()) seconds[name] = bench::median(runs);
}

int fetchAll(db::Database& d, const QString& sql) {
    db::Transaction tx(d, db::TxKind::Report);
    db::Query q(d, tx);
    q.setSql(sql);
    if (q.hasParam(QStringLiteral("S"))) q.setParam(QStringLiteral("S"), kStred);
    if (q.hasParam(QStringLiteral("K"))) q.setParam(QStringLiteral("K"), kSklad);
    if (q.hasParam(QStringLiteral("OD"))) q.setParam(QStringLiteral("OD"), kFrom);
    if (q.hasParam(QStringLiteral("DO"))) q.setParam(QStringLiteral("DO"), kTo);
    q.execute();
    int n = 0;
    while (q.next()) {
        q.value(0);
        ++n;
    }
    return n;
}

const QString kCenikSelect =
    QStringLiteral("Select * from cenik where (stred='001') and (id_sklad='0') order by ID");
const QStringList kCenikKeys{QStringLiteral("ID"), QStringLiteral("STRED"),
                             QStringLiteral("ID_SKLAD")};
constexpr int kScreen = 40;

QString cenikSql() {
    ListQueryBuilder::Input in;
    in.select = kCenikSelect;
    in.keyFields = QStringLiteral("ID;STRED;ID_SKLAD");
    return ListQueryBuilder::build(in);
}

// The first screen through the list model and the bare select of the rows it reads, by turns
// (ByTurns): a few milliseconds each, so a slow spell of the machine would otherwise fall on
// the runs of one of them.
void BM_PriceListFirstScreenByTurns(benchmark::State& state) {
    db::Database& d = bigPriceList();
    const auto firstScreen = [&] {
        ListModel m(d);
        m.setQuery(cenikSql(), kCenikKeys);
        m.open();
        for (int r = 0; r < kScreen; ++r)
            for (int c = 0; c < m.columnCount(); ++c) benchmark::DoNotOptimize(m.data(m.index(r, c)));
    };
    const auto bareSelect = [&] {
        bare::fetch(d, (kCenikSelect + QStringLiteral(" rows %1").arg(ListModel::kScreen)).toUtf8(),
                    ListModel::kScreen);
    };
    bench::ByTurns::run(state, {{"list_first", firstScreen}, {"list_first_bare", bareSelect}});
    state.counters["items"] = itemCount(d);
}

QString lastItem(db::Database& d) {
    return largefirm::scalar(d, QStringLiteral("select max(ID)") + kItems).toString();
}

void BM_PriceListLocateLast(benchmark::State& state) {
    db::Database& d = bigPriceList();
    const QString last = lastItem(d);
    timed(state, "list_last", [&] {
        ListModel m(d);
        m.setQuery(cenikSql(), kCenikKeys);
        m.open();
        if (!m.locate(kCenikKeys, {db::Value(last), db::Value(QStringLiteral("001")),
                                   db::Value(QStringLiteral("0"))}))
            state.SkipWithError("last item not found");
        benchmark::DoNotOptimize(m.data(m.index(m.currentRow(), 0)));
    });
}

void BM_PriceListLocateLastBare(benchmark::State& state) {
    db::Database& d = bigPriceList();
    const QString last = lastItem(d);
    timed(state, "list_last_bare", [&] {
        bare::fetch(d, (QStringLiteral("Select * from cenik where (stred='001') and "
                                       "(id_sklad='0') and ID <= '") +
                        last + QStringLiteral("' order by ID desc rows %1").arg(ListModel::kScreen))
                           .toUtf8(),
                    ListModel::kScreen);
    });
}

// One check of the lines (the number of faulty rows it reports as `counter`), and beside it
// the bare anti-join that finds the same rows.
void BM_Check(benchmark::State& state, const char* name,
              StockMovementChecks::Report (StockMovementChecks::*check)(), const char* counter) {
    db::Database& d = checksFirm();
    timed(state, name, [&] {
        StockMovementChecks checks(d, kStred, kSklad);
        state.counters[counter] = (checks.*check)().errors;
    });
}

void BM_CheckBare(benchmark::State& state, const char* name, const char* sql) {
    db::Database& d = checksFirm();
    timed(state, name, [&] { state.counters["rows"] = fetchAll(d, QString::fromLatin1(sql)); });
}

// The old form: every pair of the lines located in the loaded headers by a walk; 1,000 pairs.
void BM_CheckHeadersPerPair1000(benchmark::State& state) {
    db::Database& d = checksFirm();
    timed(state, "check2_old_1000", [&] {
        QVector<QPair<QString, QString>> headers;
        {
            db::Transaction tx(d, db::TxKind::Report);
            db::Query q(d, tx);
            q.setSql(QStringLiteral("select DOKLAD_TYP, CISLO_DOKLADU from DOKLADY"));
            q.execute();
            while (q.next()) headers.append({q.value(0).trimmed(), q.value(1).trimmed()});
        }
        db::Transaction tx(d, db::TxKind::Report);
        db::Query q(d, tx);
        q.setSql(QStringLiteral("select distinct DOKLAD_TYP, CISLO_DOKLADU from POHYB where "
                                "STRED = :S order by CISLO_DOKLADU desc rows 1000"));
        q.setParam(QStringLiteral("S"), kStred);
        q.execute();
        int missing = 0;
        while (q.next()) {
            const QPair<QString, QString> pair{q.value(0).trimmed(), q.value(1).trimmed()};
            bool found = false;
            for (const auto& h : headers)
                if (h == pair) {
                    found = true;
                    break;
                }
            missing += found ? 0 : 1;
        }
        state.counters["headless"] = missing;
    });
}

void BM_TypeRepair(benchmark::State& state) {
    db::Database& d = checksFirm();
    timed(state, "check3", [&] {
        db::Transaction tx(d);
        state.counters["lines"] =
            StockMovementChecks::OpravaTypuPolozky(d, tx, kStred, kSklad, QString());
        tx.rollback();
    });
}

void BM_TypeRepairBare(benchmark::State& state) {
    db::Database& d = checksFirm();
    timed(state, "check3_bare", [&] {
        db::Transaction tx(d);
        db::Query q(d, tx);
        q.setSql(QStringLiteral(
            "update POHYB p set p.TYP_POLOZKY = coalesce((select substring(c.TYP_POLOZKY from 1 "
            "for 1) from CENIK c where c.ID = p.ID_CENIK and c.STRED = p.STRED and c.ID_SKLAD = "
            ":K), 'O') where p.STRED = :S and p.ID_CENIK is not null and p.TYP_POLOZKY is "
            "distinct from coalesce((select substring(c.TYP_POLOZKY from 1 for 1) from CENIK c "
            "where c.ID = p.ID_CENIK and c.STRED = p.STRED and c.ID_SKLAD = :K), 'O')"));
        q.setParams({{QStringLiteral("S"), kStred}, {QStringLiteral("K"), kSklad}});
        q.execute();
        state.counters["lines"] = double(q.rowsAffected());
        tx.rollback();
    });
}

// The stocktaking and its bare form run by turns, three rounds (ByTurns): a slow spell of the
// machine, which lasts about as long as a round, falls on both sides alike. The untimed first run
// of each counts the stock once before the timed rounds.
void BM_StocktakingByTurns(benchmark::State& state) {
    db::Database& d = checksFirm();
    const auto stocktaking = [&] {
        const auto r = TObj_sklad_aktualizace::Inventura(d, kStred, kSklad, kFrom, kTo);
        if (!r.ok) state.SkipWithError(qPrintable(r.error));
        state.counters["rows"] = r.rows;
    };
    const auto bare = [&] {
        TObj_sklad_aktualizace::AktualizujVse(d, kStred, kSklad, {});
        state.counters["bare_rows"] = fetchAll(
            d, QStringLiteral("select p.ID_CENIK, ") + TObj_sklad_aktualizace::inventorySums() +
                   QStringLiteral(" from POHYB p where p.STRED = :S and p.ID_SKLAD = :K and "
                                  "p.SKLAD = 'T' group by p.ID_CENIK"));
    };
    bench::ByTurns::run(state, {{"stocktaking", stocktaking}, {"stocktaking_bare", bare}});
}

}  // namespace

BENCHMARK_CAPTURE(BM_Check, ItemIds, "check1", &StockMovementChecks::checkItemIds, "missing")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_CheckBare, ItemIds, "check1_bare",
                  "select p.ID_CENIK, p.DOKLAD_TYP, p.CISLO_DOKLADU from POHYB p where p.STRED "
                  "= :S and p.ID_CENIK is not null and not exists (select 1 from CENIK c where "
                  "c.ID = p.ID_CENIK and c.STRED = p.STRED and c.ID_SKLAD = :K)")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Check, Headers, "check2", &StockMovementChecks::checkHeaders, "headless")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_CheckBare, Headers, "check2_bare",
                  "select distinct p.DOKLAD_TYP, p.CISLO_DOKLADU from POHYB p where p.STRED = "
                  ":S and not exists (select 1 from DOKLADY d where d.STRED = p.STRED and "
                  "d.DOKLAD_TYP = p.DOKLAD_TYP and d.CISLO_DOKLADU = p.CISLO_DOKLADU)")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_CheckHeadersPerPair1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TypeRepair)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TypeRepairBare)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PriceListFirstScreenByTurns)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PriceListLocateLast)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PriceListLocateLastBare)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StocktakingByTurns)->Unit(benchmark::kSecond)->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const bench::Ratio& r : std::vector<bench::Ratio>{
             {"check1", "check1_bare", 1.5, true, "missing items against the bare anti-join"},
             {"check2", "check2_bare", 1.5, true, "headers against the bare anti-join"},
             {"check3", "check3_bare", 1.5, true, "the repair of types against the bare UPDATE"},
             {"stocktaking", "stocktaking_bare", 1.5, true, "the stocktaking against its pass and the bare select"},
             {"list_first", "list_first_bare", 2.0, true, "the price list's first screen against a bare keyset select"},
             {"list_last", "list_last_bare", 2.0, true, "locating the last item against a bare keyset select"}})
        bench::printRatio(r, seconds);
    if (seconds.count("check2_old_1000") && seconds.count("check2"))
        std::printf("check2 old form: %.4f s per 1,000 pairs, ~%.0f s for 100,000 pairs (new: %.2f s)\n",
                    seconds["check2_old_1000"], seconds["check2_old_1000"] * 100,
                    seconds["check2"]);
    benchmark::Shutdown();
    return 0;
}
