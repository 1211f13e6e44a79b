// Creating a firm database from sql/firma.met, in one process:
// - through the program's runner (DatabaseStructure::CreateFirmDatabase) with its progress
//   window shown offscreen, as the first login does;
// - through a bare loop on the Firebird OO API running the same statements, each in a
//   transaction of its own, as isql does.
// The runner should stay within 1.5 times the bare loop.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include "core/structure/DatabaseStructure.h"
#include "core/structure/ui/TUkazatel_Konverze.h"
#include "platform/db/Database.h"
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

void BM_CreateFirmBareLoop(benchmark::State& state) {
    using namespace Firebird;
    const QStringList sql = statements();
    IMaster* master = fb_get_master_interface();
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bare.gdb"));
        db::Database d;
        d.create(paramsFor(path));
        ThrowStatusWrapper st(master->getStatus());
        int failed = 0;
        for (const QString& s : sql) {
            const QByteArray utf8 = s.toUtf8();
            ITransaction* tra = d.attachment()->startTransaction(&st, 0, nullptr);
            try {
                d.attachment()->execute(&st, tra, 0, utf8.constData(), 3, nullptr, nullptr,
                                        nullptr, nullptr);
                tra->commit(&st);
            } catch (const FbException&) {
                ++failed;
                tra->rollback(&st);
            }
        }
        st.dispose();
        if (failed) state.SkipWithError("a statement failed");
        d.disconnect();
    }
    state.counters["statements"] = sql.size();
}

void BM_CreateFirmThroughRunner(benchmark::State& state) {
    TUkazatel_Konverze progress;
    DatabaseStructureSettings settings;
    settings.sqlDir = QStringLiteral(VORKA_SQL_DIR);
    for (auto _ : state) {
        QTemporaryDir dir;
        settings.dumpDir = dir.filePath(QStringLiteral("DUMP"));
        DatabaseStructure structure(settings, DialogService::instance(), &progress);
        if (structure.CreateFirmDatabase(dir.filePath(QStringLiteral("runner.gdb"))) != 0)
            state.SkipWithError("the script failed");
    }
}

BENCHMARK(BM_CreateFirmBareLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CreateFirmThroughRunner)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
