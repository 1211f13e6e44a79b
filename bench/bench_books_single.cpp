// The single-entry books on the large firm (10,000 issued invoices, payments in the journal
// and the archive, 100,000 journal rows): the payment update of a series as one statement
// against the loop per symbol, the line numbering as one statement against the row walk, the
// document check by grouped sums against a balance per symbol, and one driven journal row in
// a journal of 100,000 rows against one of 1,000.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "LargeFirm.h"
#include "Ratios.h"
#include "books_single/JournalFunctions.h"
#include "books_single/JournalRowRules.h"
#include "books_single/SingleEntryPayments.h"
#include "books_single/SymbolBalance.h"
#include "platform/db/Dataset.h"
#include "platform/dialogs/DialogService.h"

namespace {

// The cost centre of this file. Both series updates and stateOf filter their documents by it, the
// loops count journal, cash and bank rows only for it, and the driven row's environment runs in
// it.
const QString kCentre = QStringLiteral("001");

// Each iteration runs `work` in a transaction of its own, rolled back, so the firm stays as it is.
template <class Work>
void rolledBack(benchmark::State& state, db::Database& d, Work work) {
    // The start and the rollback sit inside the timed loop, so their cost counts in every
    // measurement. The rollback lets each iteration start from the same rows as the one before.
    for (auto _ : state) {
        db::Transaction tx(d);
        tx.start();
        work(tx);
        tx.rollback();
    }
}

// The payment columns of the series, summed, to compare two runs.
QString stateOf(db::Database& d, db::Transaction& tx, const QString& kind) {
    db::Query q(d, tx);
    // Four aggregates of the series joined with '/'. A document with no payment date adds -1 to
    // the last sum. For example, one paid on 2000-01-11 and one never paid give 10 + -1 = 9, so a
    // date cleared on one side and set on the other changes the string.
    q.setSql(QStringLiteral(
        "select count(*), sum(UHRAZENO_KC), sum(iif(KOMPLETNE_UHRAZENO = 'T', 1, 0)), "
        "sum(coalesce(datediff(day from date '2000-01-01' to UHRADA_DATUM), -1)) from DOKLADY "
        "where DOKLAD_TYP = :K and STRED = :S"));
    q.setParams({{QStringLiteral("K"), kind}, {QStringLiteral("S"), kCentre}});
    q.execute();
    // The result of next() is not tested: an aggregate with no group by returns exactly one row,
    // even when no document matches.
    q.next();
    return q.value(0).toString() + u'/' + q.value(1).toString() + u'/' + q.value(2).toString() +
           u'/' + q.value(3).toString();
}

// The update as the loop per symbol reads it: the series reset, then for each symbol of the
// journal, the archive, the cash documents and the bank lines its archive balance, its journal
// rows one by one, its cash documents and bank lines not yet in the journal (they count until
// their journal row exists), and one update.
void updateBySymbol(db::Database& d, db::Transaction& tx, const QString& kind) {
    // The loop below writes only the symbols it finds. Without this reset, a document whose symbol
    // is in none of the four tables would keep its old payment columns.
    db::Query reset(d, tx);
    reset.setSql(QStringLiteral("update DOKLADY set KOMPLETNE_UHRAZENO = 'F', UHRAZENO_KC = 0, "
                                "UHRADA_DATUM = null where DOKLAD_TYP = :K and STRED = :S"));
    reset.setParams({{QStringLiteral("K"), kind}, {QStringLiteral("S"), kCentre}});
    reset.execute();
    QStringList symbols;
    db::Query list(d, tx);
    // The union drops symbols repeated across the four tables. The pattern is the series and a
    // dash: for VFA, 'VFA-%' matches 'VFA-00000010'.
    list.setSql(QStringLiteral("select distinct SYMBOL from JDENIK where SYMBOL like :P union "
                               "select distinct SYMBOL from ARCHIV_UHRAD where SYMBOL like :P union "
                               "select distinct SYMBOL from POKLADNA where SYMBOL like :P union "
                               "select distinct SYMBOL from BANKA where SYMBOL like :P"));
    list.setParam(QStringLiteral("P"), kind + QStringLiteral("-%"));
    list.execute();
    while (list.next()) symbols << list.value(0).trimmed();
    // The sort fixes the order of the updates. Each symbol is written once.
    symbols.sort();
    db::Query rows(d, tx);
    rows.setSql(QStringLiteral("select PRIJEM, VYDEJ, DATUM, STRED from JDENIK where SYMBOL = :S "
                               "order by DATUM"));
    db::Query cash(d, tx);
    // A cash document counts only while no journal row carries its number. For example, box 1,
    // series A, number 5 is looked up as 'P-1-A5', so a payment already posted is not counted
    // twice.
    cash.setSql(QStringLiteral("select p.CASTKA, p.DATUM, p.STRED from POKLADNA p where p.SYMBOL = "
                               ":S and not exists (select 1 from JDENIK j where j.CISLO_DOKLADU = "
                               "'P-' || p.ID_POKLADNA || '-' || p.RADA || p.CISLO_DOKLADU)"));
    db::Query bank(d, tx);
    bank.setSql(QStringLiteral("select b.CASTKA, b.DATUM, b.STRED from BANKA b where b.SYMBOL = :S "
                               "and not exists (select 1 from JDENIK j where j.CISLO_DOKLADU = "
                               "'B-' || b.ID)"));
    db::Query write(d, tx);
    // A document is marked complete when the paid sum is within 0.01 of CELKEMKC, and a null total
    // counts as 0. For example, 1209.995 against 1210 gives 'T'. A symbol whose number has no
    // document updates no row.
    write.setSql(QStringLiteral(
        "update DOKLADY set UHRAZENO_KC = :KC, UHRADA_DATUM = :D, KOMPLETNE_UHRAZENO = "
        "iif(abs(:KC - coalesce(CELKEMKC, 0)) < 0.01, 'T', 'F') where STRED = :C and DOKLAD_TYP = "
        ":K and CISLO_DOKLADU = :N"));
    // For PFA and DVF the summed amount is negated before it is written, so a net -1210 is stored
    // as 1210.
    const Decimal sign = (kind == QLatin1String("PFA") || kind == QLatin1String("DVF")) ? Decimal(-1) : Decimal(1);
    for (const QString& symbol : symbols) {
        SymbolBalanceQuery q;
        q.symbol = symbol;
        q.archiveOnly = true;
        q.stred = kCentre;
        // The archive balance of the symbol in this centre gives the starting amount and date. The
        // journal, cash and bank rows are added on top.
        const SymbolBalance archive = Saldo_symbolu(d, tx, q);
        Decimal amount = archive.total();
        QDate date = archive.lastDate;
        // Keeps the latest valid date seen and ignores invalid ones. If the archive had no date,
        // the first valid date is taken.
        const auto later = [&date](const QDate& when) {
            if (when.isValid() && (!date.isValid() || when > date)) date = when;
        };
        rows.setParam(QStringLiteral("S"), symbol);
        rows.execute();
        while (rows.next()) {
            const QString c = rows.value(3).trimmed();
            // Journal rows of another centre are skipped. Rows with an empty centre count.
            if (!c.isEmpty() && c != kCentre) continue;
            amount += rows.value(0).toDecimal() - rows.value(1).toDecimal();
            later(rows.value(2).toDate());
        }
        for (db::Query* source : {&cash, &bank}) {
            source->setParam(QStringLiteral("S"), symbol);
            source->execute();
            while (source->next()) {
                const QString c = source->value(2).trimmed();
                // Cash rows need this exact centre, while bank rows also count with an empty
                // centre.
                if (c != kCentre && !(source == &bank && c.isEmpty())) continue;
                amount += source->value(0).toDecimal();
                later(source->value(1).toDate());
            }
        }
        write.setParams({{QStringLiteral("KC"), amount * sign},
                         {QStringLiteral("D"), date},
                         {QStringLiteral("C"), kCentre},
                         {QStringLiteral("K"), kind},
                         {QStringLiteral("N"), SingleEntryPayments::numberOf(symbol)}});
        write.execute();
    }
}

void BM_SeriesUpdateOneStatement(benchmark::State& state) {
    db::Database& d = largefirm::database();
    // The library's single-statement update of the VFA series in this centre.
    rolledBack(state, d, [&](db::Transaction& tx) { SingleEntryPayments(d, tx).updateSeries(QStringLiteral("VFA"), kCentre); });
}
BENCHMARK(BM_SeriesUpdateOneStatement)->Unit(benchmark::kMillisecond);

void BM_SeriesUpdateBySymbol(benchmark::State& state) {
    db::Database& d = largefirm::database();
    // Both ways leave the same payment columns.
    QString set, loop;
    {
        db::Transaction tx(d);
        // The comparison runs once, before and outside the timed loop. A mismatch ends the
        // benchmark before any run is measured.
        tx.start();
        SingleEntryPayments(d, tx).updateSeries(QStringLiteral("VFA"), kCentre);
        set = stateOf(d, tx, QStringLiteral("VFA"));
        tx.rollback();
        // The same transaction object is started again after the rollback, so the loop sees the
        // rows as they were before the statement's update.
        tx.start();
        updateBySymbol(d, tx, QStringLiteral("VFA"));
        loop = stateOf(d, tx, QStringLiteral("VFA"));
        tx.rollback();
    }
    if (set != loop) {
        // Both state strings go into the error, so the differing figure can be read from the
        // report.
        state.SkipWithError(qPrintable(QStringLiteral("different states: ") + set + QStringLiteral(" x ") + loop));
        return;
    }
    rolledBack(state, d, [&](db::Transaction& tx) { updateBySymbol(d, tx, QStringLiteral("VFA")); });
}
BENCHMARK(BM_SeriesUpdateBySymbol)->Unit(benchmark::kMillisecond);

void BM_LineNumbersOneStatement(benchmark::State& state) {
    db::Database& d = largefirm::database();
    // The library numbering of 2026.
    rolledBack(state, d, [&](db::Transaction& tx) { JournalFunctions(d, tx).renumberLines(2026); });
}
BENCHMARK(BM_LineNumbersOneStatement)->Unit(benchmark::kMillisecond);

// The walk of the year's rows writing each row's number.
void walkLineNumbers(db::Database& d, db::Transaction& tx) {
    db::Query rows(d, tx);
    // AIC closes the ordering, so rows with the same date, income and document number still get a
    // fixed order. Numbers start at 1.
    rows.setSql(QStringLiteral("select AIC from JDENIK where DATUM >= '2026-01-01' and DATUM "
                               "<= '2026-12-31' order by DATUM, PRIJEM, CISLO_DOKLADU, AIC"));
    db::Query write(d, tx);
    write.setSql(QStringLiteral("update JDENIK set CISLO = :N where AIC = :AIC"));
    rows.execute();
    int n = 0;
    while (rows.next()) {
        write.setParams({{QStringLiteral("N"), ++n}, {QStringLiteral("AIC"), rows.value(0)}});
        write.execute();
    }
}

// A numbered journal numbered again after a row was added in the middle of the year: the
// statement writes only the rows whose number moved, the walk writes every row.
void renumberAfterNewRow(benchmark::State& state, bool walk) {
    db::Database& d = largefirm::database();
    for (auto _ : state) {
        state.PauseTiming();
        db::Transaction tx(d);
        tx.start();
        // The first numbering and the insert are paused, so only the second numbering is timed.
        // The added row shifts by one each row ordered after it.
        JournalFunctions(d, tx).renumberLines(2026);
        db::Query add(d, tx);
        add.setSql(QStringLiteral("insert into JDENIK (DATUM, PRIJEM, VYDEJ, POHYB, KONTO, STRED) "
                                  "values ('2026-12-30', 5, 0, 'BANKA', 'TRZBY', '001')"));
        add.execute();
        state.ResumeTiming();
        if (walk)
            walkLineNumbers(d, tx);
        else
            JournalFunctions(d, tx).renumberLines(2026);
        state.PauseTiming();
        tx.rollback();
        state.ResumeTiming();
    }
}
void BM_LineNumbersAgainOneStatement(benchmark::State& state) { renumberAfterNewRow(state, false); }
BENCHMARK(BM_LineNumbersAgainOneStatement)->Unit(benchmark::kMillisecond);
void BM_LineNumbersAgainRowWalk(benchmark::State& state) { renumberAfterNewRow(state, true); }
BENCHMARK(BM_LineNumbersAgainRowWalk)->Unit(benchmark::kMillisecond);

void BM_LineNumbersRowWalk(benchmark::State& state) {
    db::Database& d = largefirm::database();
    rolledBack(state, d, [&](db::Transaction& tx) { walkLineNumbers(d, tx); });
}
BENCHMARK(BM_LineNumbersRowWalk)->Unit(benchmark::kMillisecond);

void BM_DocumentCheckGrouped(benchmark::State& state) {
    db::Database& d = largefirm::database();
    rolledBack(state, d, [&](db::Transaction& tx) {
        // Run with a default Decimal and an invalid QDateTime; the result is kept from being
        // optimised away.
        benchmark::DoNotOptimize(JournalFunctions(d, tx).documentCheck(Decimal(), QDateTime()));
    });
}
BENCHMARK(BM_DocumentCheckGrouped)->Unit(benchmark::kMillisecond);

// The check as the walk per symbol reads it: a balance and a document per symbol.
void BM_DocumentCheckBySymbol(benchmark::State& state) {
    db::Database& d = largefirm::database();
    rolledBack(state, d, [&](db::Transaction& tx) {
        db::Query symbols(d, tx);
        // Every distinct non-null symbol of the journal, each costing a balance query and a
        // document query.
        symbols.setSql(QStringLiteral("select distinct SYMBOL from JDENIK where SYMBOL is not null"));
        db::Query doc(d, tx);
        doc.setSql(QStringLiteral("select first 1 * from DOKLADY where DOKLAD_TYP = :K and "
                                  "CISLO_DOKLADU = :N"));
        symbols.execute();
        Decimal total;
        while (symbols.next()) {
            SymbolBalanceQuery q;
            q.symbol = symbols.value(0).trimmed();
            // The totals are summed only so the compiler cannot drop the work. Their value is not
            // checked.
            total += Saldo_symbolu(d, tx, q).total();
            doc.setParams({{QStringLiteral("K"), SingleEntryPayments::kindOf(q.symbol)},
                           {QStringLiteral("N"), SingleEntryPayments::numberOf(q.symbol)}});
            doc.execute();
            if (doc.next()) total += doc.value(QStringLiteral("CELKEMKC")).toDecimal();
            // Closed before the next symbol executes the same query again.
            doc.close();
        }
        benchmark::DoNotOptimize(total);
    });
}
BENCHMARK(BM_DocumentCheckBySymbol)->Unit(benchmark::kMillisecond);

// A small firm of the same script with 1,000 journal rows and the codes of the large one.
db::Database& smallFirm() {
    // Static, so the database is created once per process and reused by later calls and
    // iterations. The directory lives until exit, so the file stays.
    static QTemporaryDir dir;
    static db::Database d;
    if (d.isConnected()) return d;
    db::ConnectParams p;
    p.path = dir.filePath(QStringLiteral("small.fdb"));
    d.create(p);
    // The schema comes from the firm script in VORKA_SQL_DIR, so the small firm has the same
    // tables as the large one.
    largefirm::runScript(d, QStringLiteral(VORKA_SQL_DIR) + QStringLiteral("/firma.met"));
    largefirm::exec(d, QStringLiteral(
        "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, ZAKL22, DPH22, "
        "CELKEMKC) values ('001', 'VFA', '00000010', 2025, '2025-01-05', 1000, 210, 1210)"));
    // 1,000 rows dated over 300 days from 2025-01-01 by mod(i, 300). Their symbols run from
    // 'VFA-00000000' to 'VFA-00000999'. Row i = 10 is dated 2025-01-11 and carries 'VFA-00000010',
    // the symbol of the invoice inserted above.
    largefirm::exec(d, QStringLiteral(
        "execute block as declare i integer = 0; begin while (i < 1000) do begin insert into "
        "JDENIK (DATUM, SYMBOL, POHYB, KONTO, STRED, PRIJEM) values (dateadd(mod(:i, 300) day to "
        "date '2025-01-01'), 'VFA-' || lpad(:i, 8, '0'), 'BANKA', 'TRZBY', '001', 100); i = i + 1; "
        "end end"));
    // The movement and account codes the driven row names. Without them the small firm would lack
    // the codes the large one has.
    largefirm::exec(d, QStringLiteral("insert into JPOHYBY (ID, TYP) values ('BANKA', 'B')"));
    largefirm::exec(d, QStringLiteral("insert into JKONTO (ID, PP, KOEF_PSLUZBY) values ('TRZBY', 'F', 100)"));
    return d;
}

// One payment of an invoice written as the bank posting writes it, rolled back.
void driveOne(benchmark::State& state, db::Database& d) {
    JournalRowRules::DrivenRow in;
    in.datum = QDate(2025, 6, 1);
    in.cisloDokladu = QStringLiteral("B-1");
    in.pohyb = QStringLiteral("BANKA");
    in.konto = QStringLiteral("TRZBY");
    in.symbol = QStringLiteral("VFA-00000010");
    in.amount = Decimal(500);
    rolledBack(state, d, [&](db::Transaction& tx) {
        JournalRowRules::Env env;
        env.firm = &d;
        env.tx = &tx;
        env.dialogs = &DialogService::instance();
        env.stred = kCentre;
        env.rates = DocumentRates{Decimal(12), Decimal(21), Decimal()};
        JournalRowRules rules(env);
        rules.Bez_hlaseni = true;
        auto journal = JournalRowRules::journal(d, tx);
        // A row the rules refuse skips the benchmark with an error, so a failing drive is not
        // timed as a fast one.
        if (!rules.drive(*journal, in)) state.SkipWithError("the row did not pass");
    });
}

// The same input row in both firms, so the two runs differ only in the size of the journal and its
// firm.
void BM_DrivenRowJournalOf1000(benchmark::State& state) { driveOne(state, smallFirm()); }
BENCHMARK(BM_DrivenRowJournalOf1000)->Unit(benchmark::kMillisecond);

void BM_DrivenRowJournalOf100000(benchmark::State& state) {
    driveOne(state, largefirm::database());
}
BENCHMARK(BM_DrivenRowJournalOf100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Each entry pairs two runs of this file by name with a figure, a flag and a text. Only the
    // driven-row pair carries a nonzero figure, 1.5.
    return bench::runWithRatios(
        argc, argv,
        {{"BM_SeriesUpdateBySymbol", "BM_SeriesUpdateOneStatement", 0, false,
          bench::rowWalk("the series update symbol by symbol against one statement")},
         {"BM_LineNumbersRowWalk", "BM_LineNumbersOneStatement", 0, false,
          bench::rowWalk("the line numbering by a row walk against one statement")},
         {"BM_LineNumbersAgainRowWalk", "BM_LineNumbersAgainOneStatement", 0, false,
          bench::rowWalk("the numbering again by a row walk against one statement")},
         {"BM_DocumentCheckBySymbol", "BM_DocumentCheckGrouped", 0, false,
          bench::rowWalk("the document check by symbol against grouped sums")},
         {"BM_DrivenRowJournalOf100000", "BM_DrivenRowJournalOf1000", 1.5, true,
          "a driven row in a journal of 100,000 rows against one of 1,000"}});
}
