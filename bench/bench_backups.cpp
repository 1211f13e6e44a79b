// The backup and the query window's exports on the large firm (bench/LargeFirm.h): the "FL"
// pipeline (Firebird's backup, then the archive) against a bare services backup; "-> TXT" of
// 1,000,000 lines against a bare fetch of the same rows; the peak memory of "-> XLS" at
// 10,000 and at 200,000 rows; the time per row of "-> CLPB".
#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fstream>
#include <string>

#include "BareFetch.h"
#include "LargeFirm.h"
#include "Ratios.h"
#include "platform/db/ServiceManager.h"
#include "platform/dialogs/DialogService.h"
#include "platform/zip/TZip.h"
#include "shell/sqlconsole/LookDbExport.h"

namespace {

const char* const kLines =
    "select STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, ID_CENIK, TEXT, KS, JEDN_CENA, CENA_S_DPH "
    "from POHYB";

QTemporaryDir& scratch() {
    static QTemporaryDir dir(QStringLiteral("/tmp/vorka-bench/backups-XXXXXX"));
    return dir;
}

// The peak resident memory since the last reset, in kB.
long peakKb() {
    std::ifstream f("/proc/self/status");
    std::string key;
    long value = 0;
    while (f >> key) {
        if (key == "VmHWM:") {
            f >> value;
            return value;
        }
        f.ignore(1 << 20, '\n');
    }
    return 0;
}

void resetPeak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

db::ConnectParams firmParams() {
    db::ConnectParams p;
    p.path = largefirm::database().path();
    return p;
}

void BM_BareServicesBackup(benchmark::State& state) {
    largefirm::database();
    const QString fbk = scratch().filePath(QStringLiteral("bare.fbk"));
    for (auto _ : state) {
        QFile::remove(fbk);
        db::ServiceManager::backup(firmParams(), fbk);
    }
    state.counters["fbk_MB"] = double(QFileInfo(fbk).size()) / 1e6;
}

void BM_BackupFL(benchmark::State& state) {
    largefirm::database();
    const QString fbk = scratch().filePath(QStringLiteral("DEMO-2026.fbk"));
    const QString archive = scratch().filePath(QStringLiteral("zaloha.zip"));
    for (auto _ : state) {
        QFile::remove(fbk);
        QFile::remove(archive);
        db::ServiceManager::backup(firmParams(), fbk);
        TZip zip(DialogService::instance());
        zip.OpenArchive(archive);
        zip.AddOptions = TZip::AddKeepFolders;
        zip.NamedFiles = {{fbk, QStringLiteral("DATA/DEMO-2026.fbk")}};
        benchmark::DoNotOptimize(zip.Add());
    }
    state.counters["zip_MB"] = double(QFileInfo(archive).size()) / 1e6;
}

void BM_BareFetchOfTheLines(benchmark::State& state) {
    db::Database& d = largefirm::database();
    long rows = 0;
    for (auto _ : state) rows = bare::fetch(d, QByteArray(kLines), 1000000);
    state.counters["rows"] = double(rows);
}

void BM_ExportTxtOfTheLines(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const QString file = scratch().filePath(QStringLiteral("export.txt"));
    qint64 rows = 0;
    for (auto _ : state)
        rows = LookDbExport(d, QString::fromLatin1(kLines) + QStringLiteral(" rows 1000000")).toText(file);
    state.counters["rows"] = double(rows);
}

void BM_ExportXlsPeakMemory(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const QString file = scratch().filePath(QStringLiteral("export1.xlsx"));
    long peak = 0;
    for (auto _ : state) {
        resetPeak();
        const long before = bare::residentKb();
        LookDbExport(d, QString::fromLatin1(kLines) + QStringLiteral(" rows %1").arg(state.range(0)))
            .toWorkbook(file);
        peak = peakKb() - before;
    }
    state.counters["peak_growth_kB"] = double(peak);
}

void BM_ExportClipboardPerRow(benchmark::State& state) {
    db::Database& d = largefirm::database();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            LookDbExport(d, QString::fromLatin1(kLines) + QStringLiteral(" rows 10000")).toClipboardText());
    state.SetItemsProcessed(state.iterations() * 10000);
}

}  // namespace

// The sides of a ratio write and read hundreds of megabytes, at the mercy of the disk and the
// machine's other work: three runs of each, their order at random across the program's
// benchmarks, the median counting.
BENCHMARK(BM_BareServicesBackup)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_BackupFL)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_BareFetchOfTheLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ExportTxtOfTheLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ExportXlsPeakMemory)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportClipboardPerRow)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_BackupFL", "BM_BareServicesBackup", 2.0, true,
          "\"FL\" against a bare services backup"},
         {"BM_ExportTxtOfTheLines", "BM_BareFetchOfTheLines", 2.0, true,
          "\"-> TXT\" of the lines against a bare fetch"}},
        bench::Timing::Wall, bench::Order::Interleaved);
}
