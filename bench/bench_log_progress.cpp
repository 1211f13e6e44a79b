// A loop over a million rows that reports every row to the log and the progress window.
#include <benchmark/benchmark.h>

#include "core/dialogs/LogBuffer.h"
#include "core/dialogs/TeplomerState.h"

namespace {

constexpr int kRows = 1'000'000;

void BM_LogEveryRow(benchmark::State& state) {
    for (auto _ : state) {
        LogBuffer log;
        for (int row = 0; row < kRows; ++row) log.AddLine(QStringLiteral("Řádek %1").arg(row));
        benchmark::DoNotOptimize(log.lineCount());
    }
}
BENCHMARK(BM_LogEveryRow)->Unit(benchmark::kMillisecond);

void BM_ProgressEveryRow(benchmark::State& state) {
    const QString step = QStringLiteral("Aktualizace skladu");
    const QString item = QStringLiteral("položka");
    for (auto _ : state) {
        TeplomerState progress;
        progress.SetRanges(0, 1, 0, kRows);
        int repaints = 0;
        for (int row = 0; row < kRows; ++row) repaints += progress.ShowStep(step, 1, item, row);
        state.counters["repaints"] = repaints;
    }
}
BENCHMARK(BM_ProgressEveryRow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
