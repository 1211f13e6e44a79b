// Finding a text near the end of a million-row list, row by row as the find dialog walks it,
// against a bare walk reading the same texts and folding them as the find does; going to a
// key there. The rows are produced on demand, as a lazily fetched list hands them out.
#include <benchmark/benchmark.h>

#include "Ratios.h"
#include "core/dialogs/FindSearch.h"
#include "core/dialogs/GoToSearch.h"
#include "core/dialogs/ListRows.h"
#include "core/text/Strings.h"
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

// Every row's texts read in turn until one holds the text, each folded as the find folds it
// (upper case, then without diacritics in lower case), without the find's own machinery.
void BM_BareWalkNearTheEnd(benchmark::State& state) {
    GeneratedRows rows;
    const QString text = FoldToLowerAscii(CzechUpperCase(QStringLiteral("POLOZKA CISLO 999990")));
    for (auto _ : state) {
        int found = -1;
        for (int row = 0; found < 0 && rows.hasRow(row); ++row)
            for (int column = 0; column < rows.columnCount(); ++column)
                if (FoldToLowerAscii(CzechUpperCase(rows.text(row, column))).contains(text)) found = row;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_BareWalkNearTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_FindNearTheEnd", "BM_BareWalkNearTheEnd", 1.5, true,
          "find without diacritics against a bare walk folding the texts alike"}});
}
