// The exchange-file reader (XmlRecordReader) over 20 MB files in memory, each record cut and
// parsed with pugixml as the import does:
// - 20 MB of small records (~150 bytes) beside 20 MB of large ones (~7 KB): the reader's time
//   grows with the file, not with the number of records in a chunk (goal: within 1.5×);
// - the small records beside pugixml parsing the same file in one piece (goal: within 2×).
// The ratios (of CPU time, the fastest of five repetitions run in a random order, so a slow
// spell of a shared machine falls on neither side) are printed at the end with their goals (Ratios.h).
#include <QBuffer>
#include <QByteArray>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <map>

#include "Ratios.h"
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

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"XmlRecordReader/small_records/150", "XmlRecordReader/large_records/7000", 1.5, true,
          "20 MB of small records against 20 MB of large ones"},
         {"XmlRecordReader/small_records/150", "pugixml_whole_file/small_records/150", 2.0, true,
          "the small records against pugixml parsing the file whole"}},
        bench::Timing::Cpu, bench::Order::Interleaved);
}
