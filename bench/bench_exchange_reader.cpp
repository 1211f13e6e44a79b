// The exchange-file reader (XmlRecordReader) over 20 MB files in memory, each record cut and
// parsed with pugixml as the import does:
// - 20 MB of small records (~150 bytes) beside 20 MB of large ones (~7 KB): the reader's time
//   grows with the file, not with the number of records in a chunk (goal: within 1.5×);
// - the small records beside pugixml parsing the same file in one piece (goal: within 2×).
// The ratios (of CPU time of the fastest of five repetitions, steadier than wall time on a
// shared machine) are printed at the end.
#include <QBuffer>
#include <QByteArray>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "core/objects/XmlRecordReader.h"
#include "platform/textcodec/TextCodec.h"

namespace {

constexpr qsizetype kFileBytes = 20 * 1024 * 1024;

// A Windows-1250 exchange file of about 20 MB whose records are about `recordBytes` long.
QByteArray exchangeFile(int recordBytes) {
    QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<DATA_CENIK verze=\"1\">\r\n");
    QByteArray out = TextCodec::encode(text, CodePage::Windows1250);
    for (int n = 1; out.size() < kFileBytes; ++n) {
        QString record = QStringLiteral("<RECORD><ID>%1</ID><NAZEV>Žluťoučký kůň č. %1</NAZEV>")
                             .arg(n, 8, 10, QLatin1Char('0'));
        for (int f = 0; record.size() < recordBytes - 40; ++f)
            record += QStringLiteral("<POLE%1>%2 Kč</POLE%1>").arg(f).arg(n % 997 + f);
        record += QStringLiteral("<CENA>123.45</CENA></RECORD>\r\n");
        out += TextCodec::encode(record, CodePage::Windows1250);
    }
    out += "</DATA_CENIK>\r\n";
    return out;
}

const QByteArray& file(int recordBytes) {
    static std::map<int, QByteArray> files;
    auto it = files.find(recordBytes);
    if (it == files.end()) it = files.emplace(recordBytes, exchangeFile(recordBytes)).first;
    return it->second;
}

std::map<std::string, double>& seconds() {
    static std::map<std::string, double> s;
    return s;
}

void readRecords(benchmark::State& state) {
    const QByteArray& bytes = file(int(state.range(0)));
    qint64 records = 0;
    for (auto _ : state) {
        QBuffer input;
        input.setData(bytes);
        input.open(QIODevice::ReadOnly);
        XmlRecordReader reader(input, QStringLiteral("DATA_CENIK"));
        QString record;
        records = 0;
        while (reader.next(record)) {
            pugi::xml_document document;
            reader.parse(record, document, int(++records));
            benchmark::DoNotOptimize(document.first_child());
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["records"] = double(records);
}

void parseWhole(benchmark::State& state) {
    const QByteArray& bytes = file(int(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document document;
        // pugixml has no Windows-1250; Latin-1 is its single-byte decoding of the same cost.
        const pugi::xml_parse_result r = document.load_buffer(
            bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_latin1);
        if (!r) state.SkipWithError(r.description());
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

BENCHMARK(readRecords)->Name("XmlRecordReader/small_records")->Arg(150)->Repetitions(5)->ReportAggregatesOnly(false)->Unit(benchmark::kMillisecond);
BENCHMARK(readRecords)->Name("XmlRecordReader/large_records")->Arg(7000)->Repetitions(5)->ReportAggregatesOnly(false)->Unit(benchmark::kMillisecond);
BENCHMARK(parseWhole)->Name("pugixml_whole_file/small_records")->Arg(150)->Repetitions(5)->ReportAggregatesOnly(false)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's CPU time per iteration (of its fastest repetition) for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                // The fastest repetition: the one least disturbed by other work.
                const double t = run.cpu_accumulated_time / double(run.iterations);
                auto [it, fresh] = seconds().emplace(run.run_name.function_name, t);
                if (!fresh) it->second = std::min(it->second, t);
            }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto& s = seconds();
    const auto time = [&](const char* prefix) {
        for (const auto& [name, value] : s)
            if (name.rfind(prefix, 0) == 0) return value;
        return 0.0;
    };
    const double small = time("XmlRecordReader/small_records");
    const double large = time("XmlRecordReader/large_records");
    const double whole = time("pugixml_whole_file/small_records");
    if (small > 0 && large > 0)
        std::printf("small records / large records: %.2f (goal: at most 1.5)\n", small / large);
    if (small > 0 && whole > 0)
        std::printf("small records / pugixml whole file: %.2f (goal: at most 2)\n", small / whole);
    return 0;
}
