// "Export dokladů xml" over the large firm (see LargeFirm.h; its documents are in centre 001):
// - the whole export (the issued and received invoices, stock receipts and delivery notes: a
//   header cursor and a line cursor per kind, merged and streamed into the file) beside a
//   bare fetch of the same rows (BareFetch.h), with the peak memory growth of each; each run
//   once untimed first, so both are measured warm;
// - the per-document form (the lines reopened for each document) on 1,000 invoices beside
//   the streamed export of those invoices (a period holding them).
#include <QBuffer>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

#include "BareFetch.h"
#include "LargeFirm.h"
#include "Ratios.h"
#include "core/objects/Tobj_0.h"
#include "documents/exchange/DocumentSeriesXml.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

const QStringList kKinds{QStringLiteral("VFA"), QStringLiteral("PFA"), QStringLiteral("PS"),
                         QStringLiteral("DL")};

QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

long peakKb() {
    std::ifstream f("/proc/self/status");
    std::string key;
    long value = 0;
    while (f >> key)
        if (key == "VmHWM:") {
            f >> value;
            return value;
        }
    return 0;
}

void resetPeak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

const char* const kHeader =
    "select CISLO_DOKLADU, ICO, FIRMA_ID, NAZEV, NAZEV2, ULICE, PSC, MESTO, DIC, DATUM_DPH, "
    "DATUM_SKLAD, DATUM_PRIJEM, VYSTAVIL, TEXT_PRED, POZNAMKA, INTERNI_POZNAMKA, NAS_UCET, "
    "NAS_KODBANKY, VS, SS, KS, SPLATNOST from DOKLADY where STRED = '001' and DOKLAD_TYP = '%1' "
    "order by CISLO_DOKLADU";
const char* const kLines =
    "select CISLO_DOKLADU, PORADI, ID_CENIK, TYP_POLOZKY, KS, MJ, TEXT, ZAKL_CENA, SLEVA, JEDN_CENA, "
    "SAZBA_DPH, CENA_CELKEM, CENA_S_DPH from POHYB where STRED = '001' and DOKLAD_TYP = '%1' "
    "order by CISLO_DOKLADU, PORADI";

void BM_SeriesXmlWholeExport(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const QString file = scratch().filePath(QStringLiteral("komplex.xml"));
    long peak = 0;
    bench::runWarm(state, [&] {
        resetPeak();
        const long before = bare::residentKb();
        const QString error = DocumentSeriesXml(d).write(file, QStringLiteral("001"), kKinds);
        if (!error.isEmpty()) state.SkipWithError(error.toStdString().c_str());
        peak = peakKb() - before;
    });
    state.counters["file_MB"] = double(QFileInfo(file).size()) / 1e6;
    state.counters["peak_growth_kB"] = double(peak);
}

void BM_BareFetchOfTheExportsRows(benchmark::State& state) {
    db::Database& d = largefirm::database();
    long rows = 0;
    long peak = 0;
    bench::runWarm(state, [&] {
        resetPeak();
        const long before = bare::residentKb();
        rows = 0;
        for (const QString& kind : kKinds) {
            rows += bare::fetch(d, QString::fromLatin1(kHeader).arg(kind).toUtf8());
            rows += bare::fetch(d, QString::fromLatin1(kLines).arg(kind).toUtf8());
        }
        peak = peakKb() - before;
    });
    state.counters["rows"] = double(rows);
    state.counters["peak_growth_kB"] = double(peak);
}

// The documents of the first 1,000 invoices: their period.
QPair<QDate, QDate> firstInvoices() {
    db::Database& d = largefirm::database();
    db::Transaction tx(d, db::TxKind::Report);
    db::Query q(d, tx);
    q.setSql(QStringLiteral("select min(DATUM_DPH), max(DATUM_DPH) from (select first 1000 DATUM_DPH "
                            "from DOKLADY where STRED = '001' and DOKLAD_TYP = 'VFA' order by DATUM_DPH)"));
    q.execute();
    q.next();
    return {q.value(0).toDate(), q.value(1).toDate()};
}

void BM_SeriesXmlThousandInvoices(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const auto [from, to] = firstInvoices();
    const QString file = scratch().filePath(QStringLiteral("vfa.xml"));
    for (auto _ : state) DocumentSeriesXml(d).write(file, QStringLiteral("001"), {QStringLiteral("VFA")}, from, to);
    state.SetItemsProcessed(state.iterations() * 1000);
}

// The per-document form: the headers, then each document's lines selected again.
void BM_PerDocumentFormThousandInvoices(benchmark::State& state) {
    db::Database& d = largefirm::database();
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QXmlStreamWriter xml(&out);
        db::Transaction tx(d, db::TxKind::Report);
        db::Query headers(d, tx);
        headers.setSql(QStringLiteral("Select * from DOKLADY where STRED = '001' and DOKLAD_TYP = "
                                      "'VFA' order by DATUM_DPH rows 1000"));
        headers.execute();
        xml.writeStartElement(QStringLiteral("serie"));
        while (headers.next()) {
            xml.writeStartElement(QStringLiteral("receipt"));
            for (const char* c : {"CISLO_DOKLADU", "ICO", "FIRMA_ID", "NAZEV", "DIC", "DATUM_DPH", "VS"})
                xml.writeTextElement(QString::fromLatin1(c), Tobj_0::FieldText(headers.value(QString::fromLatin1(c))));
            db::Query lines(d, tx);
            lines.setSql(QStringLiteral("Select * from POHYB where STRED = :S and DOKLAD_TYP = :T and "
                                        "CISLO_DOKLADU = :C order by PORADI"));
            lines.setParams({{"S", headers.value(QStringLiteral("STRED"))},
                             {"T", headers.value(QStringLiteral("DOKLAD_TYP"))},
                             {"C", headers.value(QStringLiteral("CISLO_DOKLADU"))}});
            lines.execute();
            while (lines.next())
                for (const char* c : {"PORADI", "ID_CENIK", "KS", "TEXT", "JEDN_CENA", "CENA_S_DPH"})
                    xml.writeTextElement(QString::fromLatin1(c), Tobj_0::FieldText(lines.value(QString::fromLatin1(c))));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        benchmark::DoNotOptimize(out.size());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

}  // namespace

// One run of each is at the mercy of whatever else the machine does: the ratio takes the median
// of three.
BENCHMARK(BM_BareFetchOfTheExportsRows)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_SeriesXmlWholeExport)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_SeriesXmlThousandInvoices)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PerDocumentFormThousandInvoices)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_SeriesXmlWholeExport", "BM_BareFetchOfTheExportsRows", 2.0, true,
          "the whole export against a bare fetch of its rows"},
         {"BM_PerDocumentFormThousandInvoices", "BM_SeriesXmlThousandInvoices", 0, false,
          "the per-document form against the streamed export"}});
}
