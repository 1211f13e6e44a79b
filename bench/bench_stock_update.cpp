// The stock engines over the large firm (see LargeFirm.h: 20,000 items, 1,000,000 lines of
// which the stock kinds' move stock), on a private copy of it since they write:
// - the whole-stock recount ("Aktualizace skladu") from cards and lines never counted (a
//   set-based pass of window sums over the million lines is no bare form of it: the engine
//   takes ten times the recount's time for it, so it is not measured);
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
BENCHMARK(BM_RecountUnchanged)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_SaveOf20Items)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_RecountUnchanged", "BM_RecountWholeStock", 0, true,
          "the recount of unchanged data (reads all, writes nothing) against the recount from "
          "nothing counted"}});
}
