// Finding a text near the end of a million-row list, row by row as the find dialog walks it.
// The rows are produced on demand, as a lazily fetched list hands them out.
#include <benchmark/benchmark.h>

#include "core/dialogs/FindSearch.h"
#include "core/dialogs/GoToSearch.h"
#include "core/dialogs/ListRows.h"
#include "platform/dialogs/DialogService.h"

namespace {

constexpr int kRows = 1'000'000;

class GeneratedRows : public ListRows {
public:
    int columnCount() const override { return 2; }
    QString columnName(int column) const override { return column == 0 ? "ID" : "NAZEV"; }
    bool hasRow(int row) override { return row >= 0 && row < kRows; }
    int lastRow() override { return kRows - 1; }
    QString text(int row, int column) override {
        return column == 0 ? QString::number(row).rightJustified(7, u'0')
                           : QStringLiteral("Položka číslo %1").arg(row);
    }
    int currentRow() const override { return current_; }
    void setCurrentRow(int row) override { current_ = row; }

private:
    int current_ = 0;
};

void BM_FindNearTheEnd(benchmark::State& state) {
    GeneratedRows rows;
    for (auto _ : state) {
        FindOptions options;
        options.text = QStringLiteral("POLOZKA CISLO 999990");
        options.withoutDiacritics = true;
        benchmark::DoNotOptimize(FindSearch::findit(rows, options, DialogService::instance()));
    }
}
BENCHMARK(BM_FindNearTheEnd)->Unit(benchmark::kMillisecond);

void BM_GoToNearTheEnd(benchmark::State& state) {
    GeneratedRows rows;
    for (auto _ : state)
        benchmark::DoNotOptimize(GoToSearch::find(rows, "ID", "0999990", KeyKind::Any, true));
}
BENCHMARK(BM_GoToNearTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
