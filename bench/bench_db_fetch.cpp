// Fetching a wide table of 1,000,000 rows forward: through the database layer (Query and
// Dataset) against a bare loop over the Firebird OO API, in one process on one database.
// Counters: rows per second and the growth of the resident memory during the fetch.
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <fstream>

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

using namespace db;

namespace {

constexpr int kRows = 1'000'000;
const char* kSelect = "select * from WIDE";

long residentKb() {
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    f >> pages >> resident;
    return resident * 4;
}

void exec(Database& d, const QString& sql) {
    Transaction tx(d);
    Query q(d, tx);
    q.setParamCheck(false);  // PSQL variables (:i) are not parameters here
    q.setSql(sql);
    q.execute();
    tx.commit();
}

// One database for all benchmarks of the run.
Database& benchDb() {
    static QTemporaryDir dir;
    static Database d;
    if (d.isConnected()) return d;
    ConnectParams p;
    p.path = dir.filePath(QStringLiteral("bench.fdb"));
    d.create(p);
    exec(d, QStringLiteral(
        "create table WIDE (AIC integer not null primary key, STRED varchar(3), "
        "DOKLAD_TYP char(3), CISLO_DOKLADU varchar(12), PORADI integer, ID_CENIK varchar(25), "
        "NAZEV varchar(60), MJ varchar(5), MNOZSTVI numeric(18,4), ZAKL_CENA numeric(18,6), "
        "JEDN_CENA numeric(18,6), SAZBA_DPH numeric(18,2), CENA_CELKEM numeric(18,4), "
        "CENA_S_DPH numeric(18,4), DATUM date, SKLAD char(1), PRIJEM char(1), "
        "POZNAMKA varchar(80), ZMENA timestamp, KONC_KS numeric(18,4))"));
    exec(d, QStringLiteral("create table N (I integer)"));
    exec(d, QStringLiteral("execute block as declare i integer = 0; begin "
                           "while (i < 1000) do begin insert into N values (:i); i = i + 1; end end"));
    exec(d, QStringLiteral(
        "insert into WIDE select a.I * 1000 + b.I, '000', 'VFA', 'VFA-' || a.I, b.I, "
        "'ITEM-' || mod(a.I * 7 + b.I, 20000), 'Zboží číslo ' || b.I || ' – šroubek', 'ks', "
        "b.I + 0.5, 123.456789, 99.99, 21, (b.I + 0.5) * 99.99, (b.I + 0.5) * 120.99, "
        "dateadd(mod(b.I, 365) day to date '2026-01-01'), 'T', 'F', 'Poznámka řádku', "
        "current_timestamp, b.I from N a cross join N b"));
    return d;
}

void reportMemory(benchmark::State& state, long before) {
    state.counters["rss_growth_kb"] = double(residentKb() - before);
    state.counters["rows_per_s"] =
        benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Bare OO API: fetch every row and decode every field into the same C++ values.
void BM_BareOoApi(benchmark::State& state) {
    Database& d = benchDb();
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    IUtil* util = master->getUtilInterface();
    const long before = residentKb();
    for (auto _ : state) {
        ITransaction* tra = d.attachment()->startTransaction(&st, 0, nullptr);
        IStatement* stmt = d.attachment()->prepare(&st, tra, 0, kSelect, 3, 0);
        IMessageMetadata* meta = stmt->getOutputMetadata(&st);
        const unsigned n = meta->getCount(&st);
        std::vector<unsigned> type(n), off(n), nullOff(n), len(n);
        std::vector<int> scale(n);
        for (unsigned i = 0; i < n; ++i) {
            type[i] = meta->getType(&st, i);
            off[i] = meta->getOffset(&st, i);
            nullOff[i] = meta->getNullOffset(&st, i);
            len[i] = meta->getLength(&st, i);
            scale[i] = meta->getScale(&st, i);
        }
        std::vector<unsigned char> buf(meta->getMessageLength(&st));
        IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        long rows = 0;
        while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
            ++rows;
            for (unsigned i = 0; i < n; ++i) {
                if (*reinterpret_cast<short*>(&buf[nullOff[i]])) continue;
                const unsigned char* at = &buf[off[i]];
                switch (type[i]) {
                    case SQL_VARYING: {
                        unsigned short l;
                        std::memcpy(&l, at, 2);
                        benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(at + 2), l));
                        break;
                    }
                    case SQL_TEXT:
                        benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(at), len[i]));
                        break;
                    case SQL_INT64: {
                        std::int64_t v;
                        std::memcpy(&v, at, 8);
                        benchmark::DoNotOptimize(v);
                        break;
                    }
                    case SQL_LONG: {
                        std::int32_t v;
                        std::memcpy(&v, at, 4);
                        benchmark::DoNotOptimize(v);
                        break;
                    }
                    case SQL_TYPE_DATE: {
                        unsigned y, m, dd;
                        util->decodeDate(*reinterpret_cast<const ISC_DATE*>(at), &y, &m, &dd);
                        benchmark::DoNotOptimize(QDate(int(y), int(m), int(dd)));
                        break;
                    }
                    case SQL_TIMESTAMP: {
                        unsigned y, m, dd, h, mi, s, f;
                        auto ts = reinterpret_cast<const ISC_TIMESTAMP*>(at);
                        util->decodeDate(ts->timestamp_date, &y, &m, &dd);
                        util->decodeTime(ts->timestamp_time, &h, &mi, &s, &f);
                        benchmark::DoNotOptimize(QDateTime(QDate(int(y), int(m), int(dd)),
                                                           QTime(int(h), int(mi), int(s), int(f / 10))));
                        break;
                    }
                    default: break;
                }
            }
        }
        if (rows != kRows) state.SkipWithError("wrong row count");
        rs->close(&st);
        meta->release();
        stmt->free(&st);
        tra->commit(&st);
    }
    reportMemory(state, before);
}

// The layer's Query: fetch and read every field as a Value.
void BM_LayerQuery(benchmark::State& state) {
    Database& d = benchDb();
    const long before = residentKb();
    for (auto _ : state) {
        Transaction tx(d, TxKind::ReadList);
        Query q(d, tx);
        q.setSql(QString::fromLatin1(kSelect));
        q.execute();
        long rows = 0;
        while (q.next()) {
            ++rows;
            for (int i = 0; i < q.fieldCount(); ++i) benchmark::DoNotOptimize(q.value(i));
        }
        if (rows != kRows) state.SkipWithError("wrong row count");
        tx.commit();
    }
    reportMemory(state, before);
}

// The layer's Dataset: each row becomes the current row with all its fields.
void BM_LayerDataset(benchmark::State& state) {
    Database& d = benchDb();
    const long before = residentKb();
    for (auto _ : state) {
        Transaction tx(d, TxKind::ReadList);
        Dataset ds(d, tx);
        ds.setSelectSql(QString::fromLatin1(kSelect));
        ds.open();
        long rows = 0;
        while (!ds.eof()) {
            ++rows;
            benchmark::DoNotOptimize(ds.field(0));
            ds.next();
        }
        if (rows != kRows) state.SkipWithError("wrong row count");
        tx.commit();
    }
    reportMemory(state, before);
}

BENCHMARK(BM_BareOoApi)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LayerQuery)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LayerDataset)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
