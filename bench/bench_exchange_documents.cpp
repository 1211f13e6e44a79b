// Document exchange over the large firm (see LargeFirm.h), on a private copy since the
// imports write:
// - the CSV pair's lines taken per master: one walk over the lines file per master (the scan
//   the lines were once selected with) beside the index by _CSV9_ID_MASTER, at 1,000 headers
//   with 10,000 lines;
// - the VAT bases of 20,000 documents: one grouped query each beside five line queries each
//   and beside the grouped query run bare;
// - the DATA_DOKLADY export of 10,000 invoices beside a bare fetch of their rows;
// - the import of those 10,000 invoices (replacing them) beside bare deletes and inserts of
//   their rows.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <map>

#include "LargeFirm.h"
#include "Ratios.h"
#include "core/objects/Tobj_csv9.h"
#include "documents/exchange/DocumentXmlExport.h"
#include "documents/exchange/TObj_Doklad.h"
#include "platform/dialogs/DialogService.h"

namespace {

class SilentDialogs : public DialogService {
public:
    DialogButton message(DialogType, const QString& text, DialogButtons, DialogButton) override {
        last = text;
        return DialogButton::Ok;
    }
    QString last;
};

SilentDialogs& dialogs() {
    static SilentDialogs d;
    return d;
}

db::Database& exchangeFirm() {
    static bool seeded = false;
    db::Database& d = largefirm::database();
    if (seeded) return d;
    seeded = true;
    largefirm::exec(d, QStringLiteral("update or insert into STRED (ID, NAZEV) values ('001', "
                                      "'Benchmark') matching (ID)"));
    return d;
}

// The first documents by number; with a kind, of that kind only.
QVector<DocumentKey> firstDocuments(db::Database& d, int count, const QString& kind = {}) {
    db::Transaction tx(d, db::TxKind::Report);
    db::Query q(d, tx);
    q.setSql(QStringLiteral("select first %1 STRED, DOKLAD_TYP, CISLO_DOKLADU from DOKLADY %2"
                            "order by CISLO_DOKLADU")
                 .arg(count)
                 .arg(kind.isEmpty() ? QString()
                                     : QStringLiteral("where DOKLAD_TYP = '%1' ").arg(kind)));
    q.execute();
    QVector<DocumentKey> keys;
    while (q.next())
        keys.push_back({q.value(0).trimmed(), q.value(1).trimmed(), q.value(2).trimmed()});
    return keys;
}

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// --- CSV lines per master -------------------------------------------------------------

Tobj_csv9& csvLines(int masters, int linesPerMaster) {
    static std::unique_ptr<Tobj_csv9> csv;
    if (csv) return *csv;
    const QString path = folder().filePath(QStringLiteral("lines.csv"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("_CSV9_ID_MASTER;_CSV9_ID;PORADI;TEXT;KS\r\n");
    for (int m = 0; m < masters; ++m)
        for (int l = 0; l < linesPerMaster; ++l)
            f.write(QStringLiteral("{M}%1;{L}%2;%3;\"řádek; %2\";%3\r\n")
                        .arg(m)
                        .arg(m * linesPerMaster + l)
                        .arg(l + 1)
                        .toUtf8());
    f.close();
    csv = std::make_unique<Tobj_csv9>(dialogs());
    csv->LoadFromFile(path);
    return *csv;
}

void BM_CsvLinesByScanPerMaster(benchmark::State& state) {
    Tobj_csv9& csv = csvLines(1000, 10);
    for (auto _ : state) {
        qsizetype found = 0;
        for (int m = 0; m < 1000; ++m) {
            const QString id = QStringLiteral("{M}%1").arg(m);
            for (int i = 1; i < csv.lineCount(); ++i)
                if (Tobj_csv9::ExtractField(csv.lines()[i], 1) == id) ++found;
        }
        benchmark::DoNotOptimize(found);
    }
}

void BM_CsvLinesByIndex(benchmark::State& state) {
    const Tobj_csv9& loaded = csvLines(1000, 10);
    for (auto _ : state) {
        Tobj_csv9 csv(dialogs());
        csv.AppendFromOther(loaded);  // the same lines, indexed anew
        qsizetype found = 0;
        for (int m = 0; m < 1000; ++m)
            found += csv.DetailLines(QStringLiteral("{M}%1").arg(m)).size();
        benchmark::DoNotOptimize(found);
    }
}

// --- VAT bases ------------------------------------------------------------------------

constexpr int kVatDocuments = 20'000;

void vatBasesGrouped(db::Database& d, const QVector<DocumentKey>& keys) {
    const DocumentRates rates{Decimal(12), Decimal(21), Decimal(10)};
    TObj_Doklad doklad(d, dialogs());
    Decimal sum;
    for (const DocumentKey& k : keys) {
        doklad.Find(k.stred, k.kind, k.number);
        sum += doklad.GetZakladyDane(rates, false).reduced1;
    }
    benchmark::DoNotOptimize(sum);
}

// Finding the documents alone, the part both ways share.
void BM_FindOnly(benchmark::State& state) {
    db::Database& d = exchangeFirm();
    const QVector<DocumentKey> keys = firstDocuments(d, kVatDocuments);
    for (auto _ : state) {
        TObj_Doklad doklad(d, dialogs());
        int found = 0;
        for (const DocumentKey& k : keys) found += doklad.Find(k.stred, k.kind, k.number);
        benchmark::DoNotOptimize(found);
    }
}

// The bases as five queries over the lines: the total, then base and tax per rate.
void BM_VatBasesFiveQueries(benchmark::State& state) {
    db::Database& d = exchangeFirm();
    const QVector<DocumentKey> keys = firstDocuments(d, kVatDocuments);
    const QString where =
        QStringLiteral(" from POHYB where DOKLAD_TYP = :T and CISLO_DOKLADU = :C and STRED = :S");
    for (auto _ : state) {
        TObj_Doklad doklad(d, dialogs());
        db::Query total(d, doklad.transaction()), perRate(d, doklad.transaction());
        total.setSql(QStringLiteral("select sum(CENA_S_DPH)") + where);
        perRate.setSql(QStringLiteral("select sum(CENA_CELKEM), sum(CENA_S_DPH - CENA_CELKEM)") +
                       where + QStringLiteral(" and abs(SAZBA_DPH - :R) < 0.001"));
        Decimal sum;
        for (const DocumentKey& k : keys) {
            doklad.Find(k.stred, k.kind, k.number);
            total.setParams({{"T", k.kind}, {"C", k.number}, {"S", k.stred}});
            total.execute();
            total.next();
            sum += total.value(0).toDecimal();
            total.close();
            for (int rate : {0, 21, 12, 10}) {
                perRate.setParams(
                    {{"T", k.kind}, {"C", k.number}, {"S", k.stred}, {"R", Decimal(rate)}});
                perRate.execute();
                perRate.next();
                sum += perRate.value(0).toDecimal();
                perRate.close();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["documents"] = keys.size();
}

// The grouped query the program runs, bare: prepared once, run and read per found document.
void vatBasesBareGroupedQuery(db::Database& d, const QVector<DocumentKey>& keys) {
    TObj_Doklad doklad(d, dialogs());
    db::Query q(d, doklad.transaction());
    q.setSql(QStringLiteral("select SAZBA_DPH, sum(CENA_CELKEM), sum(CENA_S_DPH - CENA_CELKEM), "
                            "sum(CENA_S_DPH), count(*) from POHYB where DOKLAD_TYP = :T and "
                            "CISLO_DOKLADU = :C and STRED = :S group by SAZBA_DPH"));
    Decimal sum;
    for (const DocumentKey& k : keys) {
        doklad.Find(k.stred, k.kind, k.number);
        q.setParams({{"T", k.kind}, {"C", k.number}, {"S", k.stred}});
        q.execute();
        while (q.next()) sum += q.value(1).toDecimal();
        q.close();
    }
    benchmark::DoNotOptimize(sum);
}

// The VAT bases and their bare grouped query by turns, warm, five rounds: run one after the
// other, a slow spell of the machine over one side's runs moved the ratio by a half.
void BM_VatBasesByTurns(benchmark::State& state) {
    db::Database& d = exchangeFirm();
    const QVector<DocumentKey> keys = firstDocuments(d, kVatDocuments);
    bench::ByTurns::run(state, {{"BM_VatBasesGrouped", [&] { vatBasesGrouped(d, keys); }},
                                {"BM_VatBasesBareGroupedQuery", [&] { vatBasesBareGroupedQuery(d, keys); }}});
    state.counters["documents"] = keys.size();
}

// --- XML ------------------------------------------------------------------------------

// Invoices: their lines move no stock, so the import does no stock recount and compares
// with bare inserts alone (the recount is the stock engine's, benchmarked with the stock).
constexpr int kXmlDocuments = 10'000;
const QString kXmlKind = QStringLiteral("VFA");

QString exportPath() { return folder().filePath(QStringLiteral("doklady.xml")); }

void xmlExport(db::Database& d, const QVector<DocumentKey>& keys) {
    DocumentXmlExport(d, dialogs()).WriteFile(exportPath(), keys);
}

// The rows the export writes, fetched bare with every field read as text.
void bareFetchOfTheExportedRows(db::Database& d, const QVector<DocumentKey>& keys) {
    const QString where =
        QStringLiteral(" where DOKLAD_TYP = :T and CISLO_DOKLADU = :C and STRED = :S");
    db::Transaction tx(d, db::TxKind::Report);
    db::Query header(d, tx), lines(d, tx);
    header.setSql(QStringLiteral("select * from DOKLADY") + where);
    lines.setSql(QStringLiteral("select * from POHYB") + where + QStringLiteral(" order by PORADI + 0"));
    qsizetype chars = 0;
    for (const DocumentKey& k : keys) {
        for (db::Query* q : {&header, &lines}) {
            q->setParams({{"T", k.kind}, {"C", k.number}, {"S", k.stred}});
            q->execute();
            while (q->next())
                for (int i = 0; i < q->fieldCount(); ++i)
                    if (!q->isNull(i)) chars += q->value(i).toString().size();
        }
    }
    benchmark::DoNotOptimize(chars);
}

// The export and its bare fetch by turns, warm, five rounds: the two ran one after the other
// before, and a slow spell of the machine over the export's runs moved the ratio by a half.
void BM_XmlExportByTurns(benchmark::State& state) {
    db::Database& d = exchangeFirm();
    const QVector<DocumentKey> keys = firstDocuments(d, kXmlDocuments, kXmlKind);
    bench::ByTurns::run(state, {{"BM_XmlExport", [&] { xmlExport(d, keys); }},
                                {"BM_BareFetchOfTheExportedRows", [&] { bareFetchOfTheExportedRows(d, keys); }}});
    state.counters["MB"] = QFileInfo(exportPath()).size() / 1e6;
}

void BM_XmlImportReplacing(benchmark::State& state) {
    db::Database& d = exchangeFirm();
    if (!QFileInfo::exists(exportPath()))
        DocumentXmlExport(d, dialogs())
            .WriteFile(exportPath(), firstDocuments(d, kXmlDocuments, kXmlKind));
    for (auto _ : state) {
        TObj_Doklad doklad(d, dialogs());
        doklad.supervisor = true;
        const XmlImportResult r = doklad.ImportXMLFile(exportPath(), dialogs());
        if (!r.ok) state.SkipWithError(qPrintable(r.error));
        state.counters["records"] = r.records;
    }
}

// The same rows deleted and inserted again by plain bound statements, one transaction.
void BM_BareDeleteAndInsertOfTheRows(benchmark::State& state) {
    db::Database& d = exchangeFirm();
    const QVector<DocumentKey> keys = firstDocuments(d, kXmlDocuments, kXmlKind);
    const QString where =
        QStringLiteral(" where DOKLAD_TYP = :T and CISLO_DOKLADU = :C and STRED = :S");
    for (auto _ : state) {
        db::Transaction tx(d);
        db::Query readHeader(d, tx), readLines(d, tx), erase(d, tx), eraseLines(d, tx);
        readHeader.setSql(QStringLiteral("select * from DOKLADY") + where);
        readLines.setSql(QStringLiteral("select * from POHYB") + where);
        erase.setSql(QStringLiteral("delete from DOKLADY") + where);
        eraseLines.setSql(QStringLiteral("delete from POHYB") + where);
        std::map<QString, std::unique_ptr<db::Query>> inserts;  // prepared once per column set
        for (const DocumentKey& k : keys) {
            QVector<QVector<db::Value>> rows[2];
            QStringList columns[2];
            int t = 0;
            for (db::Query* q : {&readHeader, &readLines}) {
                db::Query& read = *q;
                read.setParams({{"T", k.kind}, {"C", k.number}, {"S", k.stred}});
                read.execute();
                while (read.next()) {
                    QVector<db::Value> row;
                    columns[t].clear();
                    for (int i = 0; i < read.fieldCount(); ++i)
                        if (!read.isNull(i)) {
                            columns[t] << db::Database::quote(read.field(i).name);
                            row << read.value(i);
                        }
                    rows[t] << row;
                }
                ++t;
            }
            for (db::Query* q : {&eraseLines, &erase}) {
                q->setParams({{"T", k.kind}, {"C", k.number}, {"S", k.stred}});
                q->execute();
            }
            for (int table = 0; table < 2; ++table)
                for (const QVector<db::Value>& row : rows[table]) {
                    QStringList params;
                    for (int i = 0; i < row.size(); ++i) params << QStringLiteral(":P%1").arg(i);
                    const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                                            .arg(table == 0 ? "DOKLADY" : "POHYB",
                                                 columns[table].join(u','), params.join(u','));
                    std::unique_ptr<db::Query>& insert = inserts[sql];
                    if (!insert) {
                        insert = std::make_unique<db::Query>(d, tx);
                        insert->setSql(sql);
                    }
                    for (int i = 0; i < row.size(); ++i)
                        insert->setParam(QStringLiteral("P%1").arg(i), row[i]);
                    insert->execute();
                }
        }
        tx.commit();
    }
}

}  // namespace

BENCHMARK(BM_CsvLinesByScanPerMaster)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CsvLinesByIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VatBasesByTurns)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FindOnly)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VatBasesFiveQueries)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_XmlExportByTurns)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_XmlImportReplacing)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareDeleteAndInsertOfTheRows)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_CsvLinesByScanPerMaster", "BM_CsvLinesByIndex", 100, false, "the lines' walk against their index"},
         {"BM_VatBasesGrouped", "BM_VatBasesBareGroupedQuery", 1.5, true,
          "the VAT bases against their grouped query run bare"},
         {"BM_VatBasesFiveQueries", "BM_VatBasesGrouped", 0, false,
          "five queries against one grouped query: on the embedded engine a query by the lines' "
          "index is a call, not a round trip, and finding the document (BM_FindOnly) is part of "
          "both, so the grouped query is held to its bare run instead"},
         {"BM_XmlExport", "BM_BareFetchOfTheExportedRows", 2.0, true, "the XML export against a bare fetch"},
         {"BM_XmlImportReplacing", "BM_BareDeleteAndInsertOfTheRows", 2.0, true,
          "the XML import against bare deletes and inserts"}});
}
