// The bank book on the large firm (100,000 lines paying issued invoices by VS and received
// invoices by VS and account, some ambiguous, some paying nothing):
//  - identifying 20,000 lines (the batch finder) beside one bare run of the selects of their
//    candidates, and the per-line finder on 1,000 lines;
//  - importing a statement of 500 items into that book and into an empty one;
//  - restoring the single-entry posted flags against JDENIK (changed rows only) beside the bare
//    update of the same flag of every line against the same journal.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <QSet>
#include <QTemporaryDir>

#include "LargeFirm.h"
#include "Ratios.h"
#include "documents/lookups/DocumentLookups.h"
#include "money/BankPosting.h"
#include "money/bank/BankImport.h"

namespace {

// Reads the first `count` bank lines in ID order and turns each into a payment: date,
// counter-account and bank trimmed, amount, the VS passed through `bezNul`, and the last member
// left empty.
std::vector<DocumentLookups::Payment> payments(int count) {
    db::Database& d = largefirm::bankDatabase();
    db::Transaction tx(d);
    db::Query q(d, tx);
    q.setSql(QStringLiteral("select first %1 DATUM, PROTIUCET, PROTIBANKA, CASTKA, VS from BANKA order by ID").arg(count));
    q.execute();
    std::vector<DocumentLookups::Payment> out;
    while (q.next())
        out.push_back({q.value(0).toDate(), q.value(1).trimmed(), q.value(2).trimmed(),
                       q.value(3).toDecimal(), DocumentLookups::bezNul(q.value(4).toString()), {}});
    return out;
}

// The 20,000 payments are read once, before timing. Each iteration gives the batch finder one
// result slot per line in its own report transaction. `found` counts the slots whose status is
// "OK" and is reported from the last iteration.
void BM_IdentifyBatch20000(benchmark::State& state) {
    const auto p = payments(20000);
    db::Database& d = largefirm::bankDatabase();
    int found = 0;
    for (auto _ : state) {
        db::Transaction tx(d, db::TxKind::Report);
        tx.start();
        std::vector<DocumentLookups::Found> f(p.size());
        DocumentLookups(d, tx, QString()).NajdiDokladyKUhrade(p, f);
        found = int(std::count_if(f.begin(), f.end(), [](const auto& x) { return x.status == u"OK"; }));
        tx.commit();
    }
    state.counters["found"] = found;
}

// The candidates of the same 20,000 lines read by the same selects, nothing matched.
void BM_IdentifyBareCandidates20000(benchmark::State& state) {
    const auto p = payments(20000);
    // Each non-empty VS is kept once, in the order it first appears, so every symbol is asked for
    // a single time, as a batch lookup would ask.
    QStringList symbols;
    {
        QSet<QString> seen;
        for (const auto& x : p)
            if (!x.vs.isEmpty() && !seen.contains(x.vs)) {
                seen.insert(x.vs);
                symbols << x.vs;
            }
    }
    db::Database& d = largefirm::bankDatabase();
    for (auto _ : state) {
        db::Transaction tx(d, db::TxKind::Report);
        tx.start();
        qint64 rows = 0;
        // The symbols go in chunks of 100. For example, 250 symbols give chunks of 100, 100 and
        // 50. The same names :V0..:Vn-1 fill both IN lists, because %1 is substituted twice.
        for (int from = 0; from < symbols.size(); from += 100) {
            const int n = std::min<int>(100, int(symbols.size()) - from);
            QStringList names;
            for (int i = 0; i < n; ++i) names << QStringLiteral(":V%1").arg(i);
            db::Query q(d, tx);
            q.setSql(QStringLiteral("select STRED, DOKLAD_TYP, CISLO_DOKLADU, UCET, BANKA, UCTO_PREDKONTACE, "
                                    "DATUM_DPH, TRIM(LEADING '0' FROM VS), TRIM(LEADING '0' FROM "
                                    "CISLO_DOKLADU) from DOKLADY where TRIM(LEADING '0' FROM VS) in (%1) "
                                    "or TRIM(LEADING '0' FROM CISLO_DOKLADU) in (%1)")
                         .arg(names.join(u',')));
            for (int i = 0; i < n; ++i) q.setParam(QStringLiteral("V%1").arg(i), symbols.at(from + i));
            q.execute();
            while (q.next()) {
                // All nine columns are read and kept from the optimiser, so the fetch is paid in
                // full even though nothing is matched.
                for (int c = 0; c < 9; ++c) benchmark::DoNotOptimize(q.value(c));
                ++rows;
            }
        }
        // Counts every candidate row. A document that matches several symbols in one chunk still
        // comes back once per select.
        state.counters["candidates"] = double(rows);
        tx.commit();
    }
}

// The per-line finder runs on 1,000 lines, one lookup object reused across them. The results are
// dropped, so only the lookups themselves are timed.
void BM_IdentifyPerLine1000(benchmark::State& state) {
    const auto p = payments(1000);
    db::Database& d = largefirm::bankDatabase();
    for (auto _ : state) {
        db::Transaction tx(d, db::TxKind::Report);
        tx.start();
        DocumentLookups lookups(d, tx, QString());
        for (const auto& x : p) {
            DocumentLookups::Found f;
            lookups.NajdiDokladKUhrade(x, f);
        }
        tx.commit();
    }
}

// The 500 items share the date and both accounts. Their IDs run NEW000000..NEW000499 (six digits,
// zero-padded), amounts 100..599 and VS 1000..1499. The NEW prefix is what the cleanup in
// `importInto` deletes.
std::vector<Tobj_bank_vypisy::Polozka> statement() {
    std::vector<Tobj_bank_vypisy::Polozka> items;
    for (int i = 0; i < 500; ++i) {
        Tobj_bank_vypisy::Polozka p;
        p.nasucet_k = QStringLiteral("2400222222/2010");
        p.id_internetbanking = QStringLiteral("NEW%1").arg(i, 6, 10, QChar(u'0'));
        p.datum = QDate(2026, 3, 1);
        p.castka = Decimal(100 + i);
        p.protiucet_k = QStringLiteral("2900233333/0800");
        p.protinazev = QStringLiteral("Odběratel s.r.o.");
        p.vs = QString::number(1000 + i);
        items.push_back(p);
    }
    return items;
}

// The timed part is only the import. The check of the count and the deletion of the NEW rows run
// with the clock paused, so every iteration imports into the same book.
void importInto(benchmark::State& state, db::Database& d) {
    const auto items = statement();
    for (auto _ : state) {
        const BankImport::Result r = BankImport(d, QStringLiteral("001")).ImportDoBANKA(items, {}, {});
        state.PauseTiming();
        if (r.imported != 500) state.SkipWithError("not all imported");
        largefirm::exec(d, QStringLiteral("delete from BANKA where ID starting with 'NEW'"));
        state.ResumeTiming();
    }
}

void BM_Import500IntoLargeBook(benchmark::State& state) { importInto(state, largefirm::bankDatabase()); }

void BM_Import500IntoEmptyBook(benchmark::State& state) {
    // The directory and database are static, so the empty book is created and given its schema
    // only on the first call. It then lives until the program ends. `isConnected` is the guard
    // against running the script twice.
    static QTemporaryDir dir;
    static db::Database empty;
    if (!empty.isConnected()) {
        db::ConnectParams p;
        p.path = dir.filePath(QStringLiteral("empty.fdb"));
        empty.create(p);
        largefirm::runScript(empty, QStringLiteral(VORKA_SQL_DIR) + QStringLiteral("/firma.met"));
    }
    importInto(state, empty);
}

// The restore runs in a transaction that is rolled back, so every iteration starts from the same
// flags and the same journal.
void BM_RestoreFlagsChangedOnly(benchmark::State& state) {
    db::Database& d = largefirm::bankDatabase();
    for (auto _ : state) {
        db::Transaction tx(d);
        tx.start();
        BankPosting::Env env;
        env.firm = &d;
        env.tx = &tx;
        BankPosting(env).restoreFlags(false);
        tx.rollback();
    }
}

// Writes the flag of every line, changed or not. It is rolled back like the program's run, so both
// sides meet the same table state.
void BM_RestoreFlagsBareUpdate(benchmark::State& state) {
    db::Database& d = largefirm::bankDatabase();
    for (auto _ : state) {
        db::Transaction tx(d);
        tx.start();
        db::Query q(d, tx);
        // The same flag against the same journal as the program's single-entry restore.
        q.setSql(QStringLiteral("update BANKA b set ZAUCTOVANO = iif(exists (select 1 from JDENIK j where "
                                "j.CISLO_DOKLADU = 'B-' || b.ID), 'T', 'F')"));
        q.execute();
        tx.rollback();
    }
}

}  // namespace

// Fixed iteration counts keep the heavy database benchmarks from being repeated until the
// library's minimum time is reached.
BENCHMARK(BM_IdentifyBatch20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IdentifyBareCandidates20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IdentifyPerLine1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Import500IntoLargeBook)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Import500IntoEmptyBook)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RestoreFlagsChangedOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RestoreFlagsBareUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_IdentifyBatch20000", "BM_IdentifyBareCandidates20000", 1.5, true,
          "the batch finder against one bare run of the candidates' selects"},
         {"BM_Import500IntoLargeBook", "BM_Import500IntoEmptyBook", 1.5, true,
          "a statement imported into the large book against an empty one: an import costs what it imports"},
         {"BM_RestoreFlagsChangedOnly", "BM_RestoreFlagsBareUpdate", 2.0, true,
          "the program's restore of the posted flags against the bare update of every line"}});
}
