// The double-entry prints over the large firm (see LargeFirm.h: 500 accounts, 1,000,000 journal
// rows over 2025 and 2026):
// - the complete general ledger of 2026: the journal read once (GeneralLedgerPrint::complete:
//   one grouped statement before the period, one ordered pass per side merged with the chart)
//   against the account-by-account form (three statements per account, earlier rows summed
//   here) and against its statements run bare; the first run checks that both forms give the
//   same text; the resident memory after each run is reported (10^5 rows: January 2026 only);
// - the journal print of the synthetic account 311 for 2026 (JournalPrint::fill: one
//   INSERT ... SELECT) against a select with one insert per row;
// - "pouze nevyrovnané symboly": one grouped pass and keyed deletes (JournalPrint::
//   removeBalancedSymbols over IDX_DENIK_TISK_USER (ID_UZIVATEL, SYMBOL)) against a delete per
//   symbol on the old index over ID_UZIVATEL alone, at 20,000 rows, and per row up to 200,000.
#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QFile>

#include "LargeFirm.h"
#include "Ratios.h"
#include "books_double/GeneralLedgerPrint.h"
#include "books_double/JournalPrint.h"
#include "books_double/LedgerRules.h"

namespace {

double residentMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

struct Digest {
    QCryptographicHash hash{QCryptographicHash::Sha1};
    qint64 lines = 0;
    GeneralLedgerPrint::Sink sink() {
        return [this](const QString& l) {
            hash.addData(l.toUtf8());
            hash.addData("\n");
            ++lines;
        };
    }
};

QDate to(const benchmark::State& state) {
    return state.range(0) == 0 ? QDate(2026, 12, 31) : QDate(2026, 1, 31);
}

QStringList accounts(db::Database& d) {
    db::Transaction tx(d, db::TxKind::Report);
    return GeneralLedgerPrint(d, tx).ledgerAccounts(true);
}

// The first pass over the journal reads the copy's pages from disk into the engine's cache;
// every form is measured warm, whichever runs first.
void warmUp(db::Database& d) {
    static bool done = false;
    if (done) return;
    done = true;
    db::Transaction tx(d, db::TxKind::Report);
    GeneralLedgerPrint(d, tx).complete(accounts(d), QDate(2026, 1, 1), QDate(2026, 12, 31), QStringLiteral("F"),
                                       [](const QString&) {});
    tx.commit();
}

// One pass of the complete ledger up to `to`: its lines counted and hashed.
qint64 completeLedgerOnePass(db::Database& d, const QStringList& list, const QDate& to) {
    db::Transaction tx(d, db::TxKind::Report);
    Digest digest;
    GeneralLedgerPrint(d, tx).complete(list, QDate(2026, 1, 1), to, QStringLiteral("F"), digest.sink());
    tx.commit();
    return digest.lines;
}

// January 2026 alone: its lines and the resident memory after each run.
void BM_CompleteLedgerOnePass(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const QStringList list = accounts(d);
    warmUp(d);
    for (auto _ : state) {
        state.counters["lines"] = double(completeLedgerOnePass(d, list, to(state)));
        state.counters["rss_mb"] = residentMb();
    }
}

void BM_CompleteLedgerAccountByAccount(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const QStringList list = accounts(d);
    warmUp(d);
    for (auto _ : state) {
        db::Transaction tx(d, db::TxKind::Report);
        Digest slow, fast;
        GeneralLedgerPrint print(d, tx);
        print.completeByAccount(list, QDate(2026, 1, 1), to(state), QStringLiteral("F"), slow.sink());
        state.PauseTiming();
        print.complete(list, QDate(2026, 1, 1), to(state), QStringLiteral("F"), fast.sink());
        if (slow.hash.result() != fast.hash.result())
            state.SkipWithError("the account-by-account text differs from the one pass");
        state.ResumeTiming();
        tx.commit();
        state.counters["lines"] = double(slow.lines);
    }
}

// The ledger's statements run bare up to `to`: the chart, the sums before the period and the
// ordered pass of each side, every field read; the rows read.
std::int64_t completeLedgerBareStatements(db::Database& d, const QDate& to) {
    db::Transaction tx(d, db::TxKind::Report);
    std::int64_t rows = 0;
    db::Query chart(d, tx);
    chart.setSql(QStringLiteral("select ID, NAZEV, POC_MD, POC_DAL from OSNOVA"));
    chart.execute();
    while (chart.next()) ++rows;
    db::Query before(d, tx);
    before.setSql(QStringLiteral(
        "select 0, UCET_MD, case when UCET_DAL starting with '701.' then 1 else 0 end, "
        "sum(CASTKA) from DENIK where DATUM < :OD and UCET_MD is not null group by 2, 3 "
        "union all select 1, UCET_DAL, case when UCET_MD starting with '701.' then 1 else 0 "
        "end, sum(CASTKA) from DENIK where DATUM < :OD and UCET_DAL is not null group by 2, 3"));
    before.setParam(QStringLiteral("OD"), QDate(2026, 1, 1));
    before.execute();
    while (before.next()) benchmark::DoNotOptimize(before.value(3).toDecimal());
    for (const char* side : {"UCET_MD", "UCET_DAL"}) {
        db::Query q(d, tx);
        q.setSql(QStringLiteral("select DATUM, CISLO_DOKLADU, POPIS, STRED, CASTKA, UCET_MD, "
                                "UCET_DAL, SYMBOL, ZAKAZKA, AIC from DENIK where DATUM >= :OD "
                                "and DATUM <= :DO and %1 is not null order by %1, DATUM, "
                                "CISLO_DOKLADU, AIC")
                     .arg(QLatin1String(side)));
        q.setParams({{QStringLiteral("OD"), QDate(2026, 1, 1)}, {QStringLiteral("DO"), to}});
        q.execute();
        while (q.next()) {
            for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(q.value(i));
            ++rows;
        }
    }
    tx.commit();
    return rows;
}

// The year's ledger in one pass and its bare statements, by turns in five rounds, in CPU time
// (the embedded engine works in this thread and nothing is synced). Each run takes seconds and
// a slow spell of the machine lasts as long: the fastest of separate runs once set a slow run of
// one side against a quick one of the other.
void BM_CompleteLedgerByTurns(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const QStringList list = accounts(d);
    const QDate year(2026, 12, 31);
    warmUp(d);
    qint64 lines = 0;
    std::int64_t rows = 0;
    bench::ByTurns::run(state,
                        {{"BM_CompleteLedgerOnePass/0", [&] { lines = completeLedgerOnePass(d, list, year); }},
                         {"BM_CompleteLedgerBareStatements/0", [&] { rows = completeLedgerBareStatements(d, year); }}},
                        bench::Timing::Cpu);
    state.counters["lines"] = double(lines);
    state.counters["rows"] = double(rows);
    state.counters["rss_mb"] = residentMb();
}

JournalPrintOptions synthetic311() {
    JournalPrintOptions o;
    o.from = QDate(2026, 1, 1);
    o.to = QDate(2026, 12, 31);
    o.account = QStringLiteral("311.0000");
    o.synthetic = true;
    o.grouping = JournalPrintOptions::Month;
    return o;
}


void BM_JournalPrintRowByRow(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const JournalPrintOptions o = synthetic311();
    const QString a = JournalPrint::printedAccount(o);
    for (auto _ : state) {
        db::Transaction tx(d);
        db::Query clear(d, tx);
        clear.setSql(QStringLiteral("delete from DENIK_TISK where ID_UZIVATEL = 'BROW'"));
        clear.execute();
        QHash<QString, db::Value> params;
        db::Query sel(d, tx);
        sel.setSql(JournalPrint::selectionSql(o, params));
        for (auto it = params.cbegin(); it != params.cend(); ++it) sel.setParam(it.key(), it.value());
        sel.execute();
        db::Query ins(d, tx);
        ins.setSql(QStringLiteral(
            "insert into DENIK_TISK (ID_UZIVATEL, GROUP_SYMBOL, DATUM, CISLO_DOKLADU, POPIS, CASTKA, "
            "CASTKA_MD, CASTKA_DAL, PROTIUCET, UCET_MD, UCET_DAL, SYMBOL, SYMBOL2, STRED, ZAKAZKA) "
            "values ('BROW', :G, :DATUM, :CISLO, :POPIS, :CASTKA, :CMD, :CDAL, :P, :MD, :DAL, :S, "
            ":S2, :STRED, :Z)"));
        int rows = 0;
        while (sel.next()) {
            const QString md = sel.value(QStringLiteral("UCET_MD")).toString();
            const QString dal = sel.value(QStringLiteral("UCET_DAL")).toString();
            const db::Value castka = sel.value(QStringLiteral("CASTKA"));
            QString p;
            if (md.startsWith(a)) p = dal;
            if (dal.startsWith(a)) p = p.isEmpty() ? md : QString();
            if (p.isEmpty() || p == LedgerRules::missingAccount()) p = QStringLiteral("--");
            const QDate datum = sel.value(QStringLiteral("DATUM")).toDate();
            ins.setParams({{QStringLiteral("G"), datum.toString(QStringLiteral("yyyyMM"))},
                           {QStringLiteral("DATUM"), datum},
                           {QStringLiteral("CISLO"), sel.value(QStringLiteral("CISLO_DOKLADU"))},
                           {QStringLiteral("POPIS"), sel.value(QStringLiteral("POPIS"))},
                           {QStringLiteral("CASTKA"), castka},
                           {QStringLiteral("CMD"), md.startsWith(a) ? castka : db::Value()},
                           {QStringLiteral("CDAL"), dal.startsWith(a) ? castka : db::Value()},
                           {QStringLiteral("P"), p},
                           {QStringLiteral("MD"), md},
                           {QStringLiteral("DAL"), dal},
                           {QStringLiteral("S"), sel.value(QStringLiteral("SYMBOL"))},
                           {QStringLiteral("S2"), sel.value(QStringLiteral("SYMBOL2"))},
                           {QStringLiteral("STRED"), sel.value(QStringLiteral("STRED"))},
                           {QStringLiteral("Z"), sel.value(QStringLiteral("ZAKAZKA"))}});
            ins.execute();
            ++rows;
        }
        tx.commit();
        state.counters["rows"] = rows;
    }
}

// The same rows as one hand-written INSERT ... SELECT, its delete and commit: the work the
// engine must do whatever the program adds.
void journalPrintBareStatement(db::Database& d) {
    db::Transaction tx(d);
    db::Query q(d, tx);
    q.setSql(QStringLiteral("delete from DENIK_TISK where ID_UZIVATEL = 'BBARE'"));
    q.execute();
    q.setSql(QStringLiteral(
        "insert into DENIK_TISK (ID_UZIVATEL, GROUP_SYMBOL, DATUM, CISLO_DOKLADU, POPIS, CASTKA, "
        "CASTKA_MD, CASTKA_DAL, PROTIUCET, UCET_MD, UCET_DAL, SYMBOL, SYMBOL2, STRED, ZAKAZKA) "
        "select 'BBARE', extract(year from DATUM) || lpad(extract(month from DATUM), 2, '0'), DATUM, "
        "CISLO_DOKLADU, POPIS, CASTKA, iif(UCET_MD starting with '311', CASTKA, null), "
        "iif(UCET_DAL starting with '311', CASTKA, null), iif(UCET_MD starting with '311', UCET_DAL, "
        "UCET_MD), UCET_MD, UCET_DAL, SYMBOL, SYMBOL2, STRED, ZAKAZKA from DENIK where DATUM >= "
        "'2026-01-01' and DATUM <= '2026-12-31' and (UCET_MD starting with '311' or UCET_DAL "
        "starting with '311') order by 2, DATUM, AIC"));
    q.execute();
    tx.commit();
}

// The journal print and its bare statement by turns, five rounds, in CPU time (the embedded
// engine works in this thread and nothing is synced): one run of each, a slow spell of the
// machine over one of them moved the ratio by a fifth.
void BM_JournalPrintByTurns(benchmark::State& state) {
    db::Database& d = largefirm::database();
    int rows = 0;
    bench::ByTurns::run(state,
                        {{"BM_JournalPrintOneStatement",
                          [&] { rows = JournalPrint(d, QStringLiteral("BPRINT")).fill(synthetic311()); }},
                         {"BM_JournalPrintBareStatement", [&] { journalPrintBareStatement(d); }}},
                        bench::Timing::Cpu);
    state.counters["rows"] = rows;
}

// A user's work rows: two per symbol, every other symbol balanced.
void saldoRows(db::Database& d, db::Transaction& tx, const QString& table, int rows) {
    db::Query q(d, tx);
    q.setParamCheck(false);
    q.setSql(QStringLiteral(
                 "execute block as declare k integer = 0; begin while (k < %2) do begin "
                 "insert into %1 (ID_UZIVATEL, GROUP_SYMBOL, SYMBOL, CASTKA_MD, CASTKA_DAL) values "
                 "('BSALDO', 'S' || (:k / 2), 'S' || (:k / 2), iif(mod(:k, 2) = 0, 100, null), "
                 "iif(mod(:k, 2) = 1, iif(mod(:k / 2, 2) = 0, 100, 99.99), null)); k = k + 1; end end")
                 .arg(table)
                 .arg(rows));
    q.execute();
}

void BM_OnlyOpenSymbolsKeyed(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const int rows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        db::Transaction tx(d);
        saldoRows(d, tx, QStringLiteral("DENIK_TISK"), rows);
        state.ResumeTiming();
        JournalPrint(d, QStringLiteral("BSALDO")).removeBalancedSymbols(tx);
        state.PauseTiming();
        tx.rollback();
        state.ResumeTiming();
    }
    state.counters["per_row"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate |
                                                                        benchmark::Counter::kInvert);
}

void BM_OnlyOpenSymbolsScanningDeletes(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const int rows = int(state.range(0));
    largefirm::exec(d, QStringLiteral(
                           "execute block as begin if (not exists (select 1 from RDB$RELATIONS where "
                           "RDB$RELATION_NAME = 'BENCH_TISK_OLD')) then execute statement 'create "
                           "table BENCH_TISK_OLD (ID_UZIVATEL varchar(8), GROUP_SYMBOL varchar(30), "
                           "SYMBOL varchar(30), CASTKA_MD numeric(18,4), CASTKA_DAL numeric(18,4))'; end"));
    largefirm::exec(d, QStringLiteral(
                           "execute block as begin if (not exists (select 1 from RDB$INDICES where "
                           "RDB$INDEX_NAME = 'IDX_BENCH_TISK_OLD')) then execute statement 'create "
                           "index IDX_BENCH_TISK_OLD on BENCH_TISK_OLD (ID_UZIVATEL)'; end"));
    for (auto _ : state) {
        state.PauseTiming();
        db::Transaction tx(d);
        saldoRows(d, tx, QStringLiteral("BENCH_TISK_OLD"), rows);
        state.ResumeTiming();
        db::Query sums(d, tx);
        sums.setSql(QStringLiteral(
            "select SYMBOL, sum(coalesce(CASTKA_MD, 0) - coalesce(CASTKA_DAL, 0)) from "
            "BENCH_TISK_OLD where ID_UZIVATEL = 'BSALDO' group by SYMBOL"));
        sums.execute();
        QStringList balanced;
        while (sums.next())
            if (sums.value(1).toDecimal().isZero()) balanced << sums.value(0).toString();
        db::Query del(d, tx);
        del.setSql(QStringLiteral("delete from BENCH_TISK_OLD where ID_UZIVATEL = 'BSALDO' and SYMBOL = :S"));
        for (const QString& s : balanced) {
            del.setParam(QStringLiteral("S"), s);
            del.execute();
        }
        state.PauseTiming();
        tx.rollback();
        state.ResumeTiming();
    }
    state.counters["per_row"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate |
                                                                        benchmark::Counter::kInvert);
}

}  // namespace

// Argument 0: the year 2026 (about 500,000 rows in the period); 1: January 2026 (about 40,000).
BENCHMARK(BM_CompleteLedgerByTurns)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CompleteLedgerOnePass)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CompleteLedgerAccountByAccount)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_JournalPrintByTurns)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_JournalPrintRowByRow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OnlyOpenSymbolsKeyed)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OnlyOpenSymbolsScanningDeletes)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_CompleteLedgerOnePass/0", "BM_CompleteLedgerBareStatements/0", 1.5, true,
          "the complete ledger against its statements run bare"},
         {"BM_CompleteLedgerAccountByAccount/0", "BM_CompleteLedgerOnePass/0", 1.0, false,
          "account by account against one pass"},
         {"BM_JournalPrintOneStatement", "BM_JournalPrintBareStatement", 1.5, true,
          "the journal print against its statement run bare"},
         {"BM_JournalPrintRowByRow", "BM_JournalPrintOneStatement", 0, false,
          "row by row against one statement: the embedded engine makes a row's insert a call, "
          "not a round trip, so one statement cannot be five times faster; the print is held to "
          "its bare statement instead"}},
        bench::Timing::Cpu);
}
