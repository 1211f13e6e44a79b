// Creating a firm database from sql/firma.met, in one process:
// - through the program's runner (DatabaseStructure::CreateFirmDatabase) with its progress
//   window shown offscreen, as the first login does;
// - through a bare loop on the Firebird OO API running the same statements, each in a
//   transaction of its own, as isql does.
// The runner should stay within 1.5 times the bare loop (BM_CreateFirmRunnerOverBare runs
// both in turn and reports the ratio).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "Ratios.h"
#include <firebird/Interface.h>

#include "core/structure/DatabaseStructure.h"
#include "core/structure/ui/TUkazatel_Konverze.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/ScriptSplitter.h"
#include "platform/dialogs/DialogService.h"

namespace {

QString firmScript() { return QStringLiteral(VORKA_SQL_DIR "/firma.met"); }

db::ConnectParams paramsFor(const QString& path) {
    db::ConnectParams p;
    p.path = path;
    return p;
}

QStringList statements() {
    QFile f(firmScript());
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out;
    for (const auto& s : db::ScriptSplitter::split(QString::fromUtf8(f.readAll()))) out << s.text;
    return out;
}

// Every statement in a transaction of its own; the number of failed statements.
int createBare(const QString& path, const QStringList& sql) {
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    db::Database d;
    d.create(paramsFor(path));
    ThrowStatusWrapper st(master->getStatus());
    int failed = 0;
    for (const QString& s : sql) {
        const QByteArray utf8 = s.toUtf8();
        ITransaction* tra = d.attachment()->startTransaction(&st, 0, nullptr);
        try {
            d.attachment()->execute(&st, tra, 0, utf8.constData(), 3, nullptr, nullptr, nullptr,
                                    nullptr);
            tra->commit(&st);
        } catch (const FbException&) {
            ++failed;
            tra->rollback(&st);
        }
    }
    st.dispose();
    d.disconnect();
    return failed;
}

bool createThroughRunner(const QString& folder, TUkazatel_Konverze& progress) {
    DatabaseStructureSettings settings;
    settings.sqlDir = QStringLiteral(VORKA_SQL_DIR);
    settings.dumpDir = QDir(folder).filePath(QStringLiteral("DUMP"));
    DatabaseStructure structure(settings, DialogService::instance(), &progress);
    try {
        structure.CreateFirmDatabase(QDir(folder).filePath(QStringLiteral("runner.gdb")));
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

void BM_CreateFirmBareLoop(benchmark::State& state) {
    const QStringList sql = statements();
    for (auto _ : state) {
        QTemporaryDir dir;
        if (createBare(dir.filePath(QStringLiteral("bare.gdb")), sql) != 0)
            state.SkipWithError("a statement failed");
    }
    state.counters["statements"] = sql.size();
}

void BM_CreateFirmThroughRunner(benchmark::State& state) {
    TUkazatel_Konverze progress;
    for (auto _ : state) {
        QTemporaryDir dir;
        if (!createThroughRunner(dir.path(), progress)) state.SkipWithError("the script failed");
    }
    state.counters["repaints"] = progress.repaints();
}

// Both ways in turn, so that a busy disk or machine weighs on both alike; the counter
// "ratio" is the runner's time over the bare loop's.
void BM_CreateFirmRunnerOverBare(benchmark::State& state) {
    const QStringList sql = statements();
    TUkazatel_Konverze progress;
    double bare = 0, runner = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        QElapsedTimer clock;
        clock.start();
        if (createBare(dir.filePath(QStringLiteral("bare.gdb")), sql) != 0)
            state.SkipWithError("a statement failed");
        bare += double(clock.restart());
        if (!createThroughRunner(dir.path(), progress)) state.SkipWithError("the script failed");
        runner += double(clock.elapsed());
    }
    state.counters["bare_ms"] = bare / double(state.iterations());
    state.counters["runner_ms"] = runner / double(state.iterations());
    state.counters["ratio"] = bare > 0 ? runner / bare : 0;
}

BENCHMARK(BM_CreateFirmBareLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CreateFirmThroughRunner)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CreateFirmRunnerOverBare)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runWithRatios(argc, argv,
                                {{"BM_CreateFirmThroughRunner", "BM_CreateFirmBareLoop", 1.5, true,
                                  "the runner with its window against a bare OO API loop"}});
}
