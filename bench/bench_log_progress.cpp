// A loop over a million rows that reports every row to the log and the progress window: the
// log (which keeps its last lines) against formatting the same lines alone, the progress against a bare clock read per
// row (the least a repaint held to its interval can cost).
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include "Ratios.h"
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

// The same lines formatted and dropped: what the loop pays without the log.
void BM_BareLinesFormatted(benchmark::State& state) {
    for (auto _ : state)
        for (int row = 0; row < kRows; ++row) benchmark::DoNotOptimize(QStringLiteral("Řádek %1").arg(row));
}
BENCHMARK(BM_BareLinesFormatted)->Unit(benchmark::kMillisecond);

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

void BM_BareClockReadEveryRow(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 sum = 0;
        for (int row = 0; row < kRows; ++row) sum += clock.elapsed();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BareClockReadEveryRow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_LogEveryRow", "BM_BareLinesFormatted", 1.5, true,
          "the log of every row against formatting its lines alone"},
         {"BM_ProgressEveryRow", "BM_BareClockReadEveryRow", 2.0, true,
          "the progress of every row against a bare clock read per row"}});
}
