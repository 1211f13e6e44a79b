// The stock engines over the large firm (see LargeFirm.h: 20,000 items, 1,000,000 lines of
// which the stock kinds' move stock), on a private copy of it since they write:
// - the whole-stock recount ("Aktualizace skladu") from cards and lines never counted, beside
//   one set-based SQL pass writing the same running quantities (KONC_KS) and SKLADEM with
//   SUM() OVER (PARTITION BY ID_CENIK ORDER BY ...);
// - the recount again on unchanged data (reads all, writes nothing);
// - a save of a document with 20 items: UpdateStockItems in its transaction.
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include "LargeFirm.h"
#include "Ratios.h"
#include "stock/StockUpdate.h"
#include "stock/TObj_sklad_aktualizace.h"

namespace {

const QString kStred = QStringLiteral("001");
const QString kSklad = QStringLiteral("0");

db::Database& stockFirm() { return largefirm::database(); }

void resetStock(db::Database& d) {
    largefirm::exec(d, QStringLiteral("update POHYB set JEDN_CENA_SKLAD = null, SKLADOVA_CENA1 = "
                                      "null, SKLADOVA_CENA_CELKEM = null, KONC_KS = null "
                                      "where KONC_KS is not null"));
    largefirm::exec(d, QStringLiteral("update CENIK set SKLADEM = null, SKLADOVA_CENA = null, "
                                      "LETOSNI_POHYBY = null"));
}

void BM_RecountWholeStock(benchmark::State& state) {
    db::Database& d = stockFirm();
    for (auto _ : state) {
        state.PauseTiming();
        resetStock(d);
        state.ResumeTiming();
        const auto r = TObj_sklad_aktualizace::AktualizujVse(d, kStred, kSklad, {});
        if (!r.ok) state.SkipWithError(qPrintable(r.error));
        state.counters["lines_written"] = r.linesWritten;
        state.counters["cards"] = r.items;
    }
}

void BM_SetBasedRunningQuantities(benchmark::State& state) {
    db::Database& d = stockFirm();
    const QString direction = QStringLiteral(
        "case when (p.PRIJEM = 'F' and p.KS > 0) or (p.PRIJEM = 'T' and p.KS < 0) "
        "then -abs(p.KS) else abs(p.KS) end");
    for (auto _ : state) {
        state.PauseTiming();
        resetStock(d);
        state.ResumeTiming();
        largefirm::exec(
            d, QStringLiteral(
                   "merge into POHYB t using (select p.STRED, p.DOKLAD_TYP, p.CISLO_DOKLADU, "
                   "p.PORADI, coalesce(c.POCATECNI_STAV, 0) + sum(%1) over (partition by "
                   "p.ID_CENIK order by p.DATUM, p.PRIJEM desc, p.CISLO_DOKLADU, p.PORADI) Q "
                   "from POHYB p join CENIK c on c.ID = p.ID_CENIK and c.STRED = p.STRED and "
                   "c.ID_SKLAD = p.ID_SKLAD where p.STRED = '001' and p.ID_SKLAD = '0' and "
                   "p.SKLAD = 'T') s on t.STRED = s.STRED and t.DOKLAD_TYP = s.DOKLAD_TYP and "
                   "t.CISLO_DOKLADU = s.CISLO_DOKLADU and t.PORADI = s.PORADI "
                   "when matched then update set t.KONC_KS = s.Q")
                   .arg(direction));
        largefirm::exec(
            d, QStringLiteral("update CENIK c set SKLADEM = coalesce(c.POCATECNI_STAV, 0) + "
                              "coalesce((select sum(%1) from POHYB p where p.ID_CENIK = c.ID and "
                              "p.STRED = c.STRED and p.ID_SKLAD = c.ID_SKLAD and p.SKLAD = 'T'), "
                              "0) where c.STRED = '001' and c.ID_SKLAD = '0'")
                   .arg(direction));
    }
}

void BM_RecountUnchanged(benchmark::State& state) {
    db::Database& d = stockFirm();
    TObj_sklad_aktualizace::AktualizujVse(d, kStred, kSklad, {});
    for (auto _ : state) {
        const auto r = TObj_sklad_aktualizace::AktualizujVse(d, kStred, kSklad, {});
        state.counters["lines_written"] = r.linesWritten;
    }
}

void BM_SaveOf20Items(benchmark::State& state) {
    db::Database& d = stockFirm();
    QStringList ids;
    for (int i = 0; i < 20; ++i) ids << QStringLiteral("ZB%1").arg(i * 997, 5, 10, QChar(u'0'));
    for (auto _ : state) {
        db::Transaction tx(d);
        UpdateStockItems(d, tx, kStred, kSklad, ids);
        tx.commit();
    }
}

}  // namespace

BENCHMARK(BM_RecountWholeStock)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_SetBasedRunningQuantities)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_RecountUnchanged)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_SaveOf20Items)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_RecountWholeStock", "BM_SetBasedRunningQuantities", 2.0, true,
          "the whole-stock recount against one set-based pass"}});
}
