// The posting of bank lines on the large firm with a bank book of 100,000 lines, of which
// 99,000 are posted (flags set, their journal rows there) and 1,000 are identified and not
// posted, each paying an issued invoice: the single-entry run over the whole book against the
// same run over a book of only those 1,000 lines, and the double-entry proposals for them
// (over the whole book, and over the 1,000 lines marked) against bare inserts of the same
// POM_DENIK rows.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <functional>
#include <optional>

#include "LargeFirm.h"
#include "Ratios.h"
#include "money/BankPosting.h"
#include "platform/dialogs/DialogService.h"

namespace {

constexpr int kPosted = 99'000;
constexpr int kOpen = 1'000;
const QString kUser = QStringLiteral("BENCH");

void run(db::Database& d, const QString& sql) { largefirm::exec(d, sql); }

void addPostedLines(db::Database& d);

// The rows the set-up deleted or changed are collected now, as a firm's book has them collected
// long before a run: the timed runs read the book, not the garbage of the set-up.
void collectGarbage(db::Database& d, std::initializer_list<const char*> tables) {
    for (const char* table : tables)
        largefirm::scalar(d, QStringLiteral("select count(*) from %1").arg(QLatin1String(table)));
}

// The book's lines and what they need (earlier runs' rows removed), made again only when a
// benchmark needs the other form: the benchmarks of one form run on the same book, whatever ran
// before them, so the proposals and the bare inserts meet the same table state.
void prepareBook(db::Database& d, bool withPostedLines) {
    static std::optional<bool> made;
    if (made == withPostedLines) return;
    made = withPostedLines;
    run(d, QStringLiteral("delete from BANKA where ID starting with 'BN'"));
    run(d, QStringLiteral("delete from JDENIK where CISLO_DOKLADU starting with 'B-BN'"));
    run(d, QStringLiteral("delete from DENIK where CISLO_DOKLADU starting with 'B-BN'"));
    run(d, QStringLiteral("delete from DENIK where POPIS = 'BENCH předpis'"));
    run(d, QStringLiteral("delete from POM_DENIK where ID_UZIVATEL = 'BENCH'"));
    // The paid invoices: 1,000 issued invoices of centre 001 with their template and their
    // receivable in the journal.
    run(d, QStringLiteral("update DOKLADY set UCTO_PREDKONTACE = 'TRZBY' where STRED = '001' and DOKLAD_TYP = "
                          "'VFA' and CISLO_DOKLADU in (select first %1 CISLO_DOKLADU from DOKLADY where STRED = "
                          "'001' and DOKLAD_TYP = 'VFA' order by CISLO_DOKLADU)")
                   .arg(kOpen));
    run(d, QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, POPIS, CASTKA, UCET_MD, UCET_DAL, SYMBOL, "
                          "STRED, DSTRED) select DATUM_DPH, 'VFA-' || CISLO_DOKLADU, 'BENCH předpis', CELKEMKC, "
                          "'311.0000', '602.0000', 'VFA-' || CISLO_DOKLADU, STRED, STRED from DOKLADY where "
                          "STRED = '001' and DOKLAD_TYP = 'VFA' and UCTO_PREDKONTACE = 'TRZBY'"));
    // As in a firm's books, an invoice's symbol marks its own rows only: the generated journal
    // gives the same symbols to unrelated rows, some of them on other 311/321 accounts, which
    // would make the posting propose a row per account.
    run(d, QStringLiteral("execute block as declare s varchar(30); begin for select 'VFA-' || CISLO_DOKLADU from "
                          "DOKLADY where STRED = '001' and DOKLAD_TYP = 'VFA' and UCTO_PREDKONTACE = 'TRZBY' into "
                          ":s do update DENIK set SYMBOL = null where SYMBOL = :s and POPIS <> 'BENCH předpis'; "
                          "end"));
    run(d, QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, ZPRACOVANI, ZAUCTOVANO, "
                          "ZAUCTOVANO2, STRED, PROTIUCET_NAZEV) select first %1 '2000145399', 'BNU' || "
                          "CISLO_DOKLADU, 'CZK', DATUM_DPH, CELKEMKC, 'VFA-' || CISLO_DOKLADU, 'OK', 'F', 'F', "
                          "STRED, NAZEV from DOKLADY where STRED = '001' and DOKLAD_TYP = 'VFA' and "
                          "UCTO_PREDKONTACE = 'TRZBY' order by CISLO_DOKLADU")
                   .arg(kOpen));
    if (withPostedLines) addPostedLines(d);
    collectGarbage(d, {"BANKA", "JDENIK", "DENIK", "POM_DENIK", "DOKLADY"});
}

// The 99,000 posted lines with their journal rows.
void addPostedLines(db::Database& d) {
    const QString n = QStringLiteral("(a.I * 1000 + b.I)");
    run(d, QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, ZPRACOVANI, ZAUCTOVANO, "
                          "ZAUCTOVANO2, PREDKONTACE, STRED, PROTIUCET_NAZEV) with recursive N (I) as (select 0 "
                          "from RDB$DATABASE union all select I + 1 from N where I < 999) "
                          "select '2000145399', 'BNP' || %1, "
                          "'CZK', dateadd(mod(%1, 700) day to date '2025-01-01'), 100 + mod(%1, 5000), 'OK', "
                          "'T', 'T', 'TRZBY', '001', 'Platba ' || %1 from N a cross join N b "
                          "where a.I < %2")
                   .arg(n)
                   .arg(kPosted / 1000));
    run(d, QStringLiteral("insert into JDENIK (DATUM, CISLO_DOKLADU, POHYB, KONTO, STRED, DD, PP, PRIJEM, "
                          "VYDEJ) select DATUM, 'B-' || ID, 'BANKA', 'TRZBY', '001', 'F', 'F', CASTKA, 0 from "
                          "BANKA where ID starting with 'BNP'"));
    run(d, QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, POPIS, CASTKA, UCET_MD, UCET_DAL, STRED, "
                          "DSTRED) select DATUM, 'B-' || ID, PROTIUCET_NAZEV, CASTKA, '221.0001', '602.0000', "
                          "'001', '001' from BANKA where ID starting with 'BNP'"));
}

// The open lines back to unposted, their journal rows and proposals gone.
void resetOpenLines(db::Database& d) {
    run(d, QStringLiteral("delete from JDENIK where CISLO_DOKLADU starting with 'B-BNU'"));
    run(d, QStringLiteral("delete from POM_DENIK where ID_UZIVATEL = 'BENCH'"));
    run(d, QStringLiteral("update BANKA set ZAUCTOVANO = 'F', ZAUCTOVANO2 = 'F' where ID starting with 'BNU'"));
    collectGarbage(d, {"BANKA", "JDENIK", "POM_DENIK"});
}

BankPosting::Env env(db::Database& d, db::Transaction& tx, const QString& dump) {
    BankPosting::Env e;
    e.firm = &d;
    e.tx = &tx;
    e.dialogs = &DialogService::instance();
    e.user = kUser;
    e.stred = QStringLiteral("001");
    e.dumpDir = dump;
    return e;
}

// Each iteration runs `run` on the open lines reset, in a transaction committed after it; the
// reset and the start are not timed. One run goes first untimed, so the form is measured warm
// whichever benchmark runs first on the book. The count of the last run.
int onOpenLines(benchmark::State& state, db::Database& d, const std::function<int(db::Transaction&)>& run) {
    const auto runOnce = [&] {
        db::Transaction tx(d);
        tx.start();
        const int n = run(tx);
        tx.commit();
        return n;
    };
    resetOpenLines(d);
    int count = runOnce();
    for (auto _ : state) {
        state.PauseTiming();
        resetOpenLines(d);
        db::Transaction tx(d);
        tx.start();
        state.ResumeTiming();
        count = run(tx);
        tx.commit();
    }
    return count;
}

void singleEntry(benchmark::State& state, bool wholeBook) {
    db::Database& d = largefirm::database();
    prepareBook(d, wholeBook);
    QTemporaryDir dump;
    const int posted = onOpenLines(state, d, [&](db::Transaction& tx) {
        return BankPosting(env(d, tx, dump.path())).postSingleEntry(QStringLiteral("BANKA")).posted;
    });
    if (posted != kOpen) state.SkipWithError("not every open line was posted");
    state.counters["posted"] = posted;
}

void BM_SingleEntryRun_WholeBook(benchmark::State& state) { singleEntry(state, true); }
void BM_SingleEntryRun_OnlyOpenLines(benchmark::State& state) { singleEntry(state, false); }

// The proposals as the run writes them, to be inserted bare.
struct Row {
    QDate datum;
    QString cislo, popis, md, dal, symbol, stred;
    Decimal castka;
};

// "Všechny záznamy" (the whole book, its stale flags cleared first) or "Vybrané záznamy"
// (the 1,000 open lines marked).
void doubleEntry(benchmark::State& state, bool marked) {
    db::Database& d = largefirm::database();
    prepareBook(d, true);
    std::optional<QList<BankPosting::LineKey>> scope;
    if (marked) {
        scope.emplace();
        db::Transaction tx(d);
        db::Query q(d, tx);
        q.setSql(QStringLiteral("select NAS_UCET, ID from BANKA where ID starting with 'BNU'"));
        q.execute();
        while (q.next()) scope->append({q.value(0).trimmed(), q.value(1).trimmed()});
    }
    QTemporaryDir dump;
    const int rows = onOpenLines(state, d, [&](db::Transaction& tx) {
        return BankPosting(env(d, tx, dump.path())).proposeDoubleEntry(scope, QStringLiteral("221.0001")).rows;
    });
    if (rows != kOpen) state.SkipWithError("not one proposal per open line");
    state.counters["rows"] = rows;
}

void BM_DoubleEntryProposals(benchmark::State& state) { doubleEntry(state, false); }
void BM_DoubleEntryProposals_MarkedLines(benchmark::State& state) { doubleEntry(state, true); }

void BM_DoubleEntryBareInserts(benchmark::State& state) {
    db::Database& d = largefirm::database();
    prepareBook(d, true);
    QList<Row> proposals;
    {
        resetOpenLines(d);
        QTemporaryDir dump;
        db::Transaction tx(d);
        tx.start();
        BankPosting(env(d, tx, dump.path())).proposeDoubleEntry(std::nullopt, QStringLiteral("221.0001"));
        db::Query q(d, tx);
        q.setSql(QStringLiteral("select DATUM, CISLO_DOKLADU, POPIS, UCET_MD, UCET_DAL, SYMBOL, STRED, CASTKA from "
                                "POM_DENIK where ID_UZIVATEL = 'BENCH'"));
        q.execute();
        while (q.next())
            proposals.append({q.value(0).toDate(), q.value(1).trimmed(), q.value(2).trimmed(), q.value(3).trimmed(),
                              q.value(4).trimmed(), q.value(5).trimmed(), q.value(6).trimmed(),
                              q.value(7).toDecimal()});
        q.close();
        tx.commit();
    }
    onOpenLines(state, d, [&](db::Transaction& tx) {
        db::Query ins(d, tx);
        ins.setSql(QStringLiteral("insert into POM_DENIK (ID_UZIVATEL, DATUM, CISLO_DOKLADU, POPIS, CASTKA, UCET_MD, "
                                  "UCET_DAL, SYMBOL, STRED, DSTRED) values (:U, :D, :C, :P, :A, :MD, :DAL, :SYM, :S, "
                                  ":S2)"));
        for (const Row& r : proposals) {
            ins.setParams({{QStringLiteral("U"), kUser},
                           {QStringLiteral("D"), r.datum},
                           {QStringLiteral("C"), r.cislo},
                           {QStringLiteral("P"), r.popis},
                           {QStringLiteral("A"), r.castka},
                           {QStringLiteral("MD"), r.md},
                           {QStringLiteral("DAL"), r.dal},
                           {QStringLiteral("SYM"), r.symbol},
                           {QStringLiteral("S"), r.stred},
                           {QStringLiteral("S2"), r.stred}});
            ins.execute();
        }
        return int(proposals.size());
    });
    state.counters["rows"] = double(proposals.size());
}

}  // namespace

// The book is made again only when the next benchmark needs the other form: the runs come in a
// random order, and the three runs on the book without the posted lines make it at most seven
// times in a run.
BENCHMARK(BM_DoubleEntryProposals)->Unit(benchmark::kMillisecond)->Iterations(5);
// The marked lines' proposals and the bare inserts take a few tens of milliseconds: their ratio
// takes the median of seven runs of 20, the runs of the program interleaved in a random order.
BENCHMARK(BM_DoubleEntryProposals_MarkedLines)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(7);
BENCHMARK(BM_DoubleEntryBareInserts)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(7);
// The single-entry runs take seconds: three runs of three each, interleaved with the others, so
// a slow spell of the machine over one run of a side does not move the median.
BENCHMARK(BM_SingleEntryRun_WholeBook)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_SingleEntryRun_OnlyOpenLines)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_SingleEntryRun_WholeBook", "BM_SingleEntryRun_OnlyOpenLines", 1.5, true,
          "the single-entry run over the whole book against a book of only the open lines"},
         {"BM_DoubleEntryProposals_MarkedLines", "BM_DoubleEntryBareInserts", 3.0, true,
          "the proposals of the 1,000 marked lines against bare inserts of the same rows"},
         {"BM_DoubleEntryProposals", "BM_DoubleEntryBareInserts", 0, true,
          "the proposals over the whole book against the same bare inserts: the run first checks "
          "the flags of the book's 99,000 posted lines against the journal"}},
        bench::Timing::Wall, bench::Order::Interleaved);
}
