// Printing documents of the large firm (see LargeFirm.h) to PDF through the report engine:
// 1,000 and 100,000 documents with the same template, one band per document. The time per
// document of the large run should stay within 1.5 times that of the small one.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "Ratios.h"

#include "LargeFirm.h"
#include "core/reports/ui/ReportOutput.h"
#include "platform/dialogs/DialogService.h"

namespace {

// Each bracketed section holds HTML with {{...}} placeholders; the band's placeholders name the
// columns that report.master.sql selects, so the two must change together.
const QByteArray kTemplate = R"(VORKA-SESTAVA 1
[stranka]
papir=A4
[css]
td { font-family: "DejaVu Sans"; font-size: 7pt; }
[zahlavi_stranky]
<table width="100%"><tr><td>{{FIRMA}}</td><td align="right">{{NAZEV_SESTAVY}}</td></tr></table>
[zaznam]
<table width="100%" cellspacing="0"><tr><td width="15%">{{DOKLAD_TYP}}-{{CISLO_DOKLADU}}</td><td width="15%">{{DATUM_DPH}}</td><td width="50%">{{NAZEV}}</td><td width="20%" align="right">{{CELKEMKC}}</td></tr></table>
[pata_sestavy]
<p>Celkem: {{SUMA_CELKEMKC}}</p>
[pata_stranky]
<p align="right">Strana {{STRANA}} z {{STRAN}}</p>
)";

void printDocuments(benchmark::State& state) {
    // The benchmark argument, 1,000 or 100,000, goes into "first %1", so the select returns at
    // most that many documents.
    const int documents = int(state.range(0));
    QTemporaryDir dir;
    PreparedReport report;
    report.definition = {QStringLiteral("Doklady"), QStringLiteral("DOKLADY"), {}, {}, false, true};
    report.master.sql =
        QStringLiteral(
            "select first %1 DOKLAD_TYP, CISLO_DOKLADU, DATUM_DPH, NAZEV, CELKEMKC from DOKLADY "
            "order by DOKLAD_TYP, CISLO_DOKLADU")
            .arg(documents);
    report.source.database = &largefirm::database();
    // The list is filled to 101 entries before index 0 is assigned, because assigning by index
    // needs the entry to exist.
    for (int i = 0; i < 101; ++i) report.variables << QString();
    report.variables[0] = QStringLiteral("Velká firma s.r.o.");
    const ReportTemplate tmpl = ReportTemplate::parse(kTemplate, QStringLiteral("DOKLADY.PTS"));
    ReportOutput output(dir.path(), DialogService::instance());
    int pages = 0;
    QElapsedTimer timer;
    // Started after parsing and setup, so the timer covers only the writePdf calls of the loop.
    timer.start();
    for (auto _ : state)
        pages = output.writePdf(report, tmpl, dir.path() + QStringLiteral("/d.pdf"));
    // pages holds the count from the last iteration; zero means no PDF came out.
    if (pages == 0) state.SkipWithError("no PDF");
    state.counters["pages"] = pages;
    // For example, 3 s elapsed over 1,000 documents and one iteration gives 3,000,000,000 / 1000 /
    // 1000 / 1 = 3,000 us per document.
    state.counters["us_per_document"] =
        double(timer.nsecsElapsed()) / 1000.0 / double(documents) / double(state.iterations());
}

BENCHMARK(printDocuments)
    ->Name("BM_PrintDocumentsToPdf")
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // Set before QGuiApplication is built, since the platform is chosen at construction; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return bench::runWithRatios(argc, argv,
                                {{"BM_PrintDocumentsToPdf/100000", "BM_PrintDocumentsToPdf/1000", 1.5, true,
                                  "the time per document of 100,000 documents against that of 1,000", 0.01}});
}
