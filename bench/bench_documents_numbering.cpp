// The next number of a series of 10,000 invoices in a firm of 100,000 documents: the index in
// numeric order answers with one row, where walking the series in text order reads all of it.
#include <benchmark/benchmark.h>

#include "LargeFirm.h"
#include "Ratios.h"
#include "documents/DocumentNumbering.h"
#include "documents/listfunctions/DocumentRenumbering.h"

namespace {

void BM_NextNumberFromTheIndex(benchmark::State& state) {
    db::Database& d = largefirm::database();
    db::Transaction tx(d);
    tx.start();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            DalsiCisloDokladu(d, tx, QStringLiteral("VFA"), QStringLiteral("001"), 2026));
}
BENCHMARK(BM_NextNumberFromTheIndex)->Unit(benchmark::kMicrosecond);

// The series read through to its last row in text order, for comparison.
void BM_NextNumberReadingTheSeries(benchmark::State& state) {
    db::Database& d = largefirm::database();
    db::Transaction tx(d);
    tx.start();
    for (auto _ : state) {
        db::Query q(d, tx);
        q.setSql(
            QStringLiteral("select CISLO_DOKLADU from DOKLADY where DOKLAD_TYP = 'VFA' and "
                           "STRED = '001' and ROK = 2026 order by CISLO_DOKLADU"));
        q.execute();
        QString last;
        while (q.next()) last = q.value(0).trimmed();
        benchmark::DoNotOptimize(NextDocumentNumber(last));
    }
}
BENCHMARK(BM_NextNumberReadingTheSeries)->Unit(benchmark::kMicrosecond);

// One invoice renumbered with every reference holder of its cost centre (lines, journals,
// bank and cash symbols, links), rolled back after each run.
void BM_RenumberOneDocument(benchmark::State& state) {
    db::Database& d = largefirm::database();
    QString number;
    {
        db::Transaction tx(d);
        db::Query q(d, tx);
        q.setSql(QStringLiteral("select first 1 CISLO_DOKLADU from DOKLADY where DOKLAD_TYP = "
                                "'VFA' and STRED = '001'"));
        q.execute();
        if (q.next()) number = q.value(0).trimmed();
    }
    for (auto _ : state) {
        db::Transaction tx(d);
        tx.start();
        DocumentRenumbering(d, tx).renumber({QStringLiteral("001"), QStringLiteral("VFA"), number},
                                            QStringLiteral("R") + number);
        tx.rollback();
    }
}
BENCHMARK(BM_RenumberOneDocument)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_NextNumberReadingTheSeries", "BM_NextNumberFromTheIndex", 0, false,
          "reading the series against the index"}});
}
