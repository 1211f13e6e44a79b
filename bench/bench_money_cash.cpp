// The cash desks over the large firm (see LargeFirm.h: 100,000 cash documents of desks KC and
// EUR, a third settling invoices, every second one posted into the journal):
// - the closing balance of desk KC after one document changed (the balances of the others are
//   current) as one MERGE with SUM() OVER that writes only the balances that moved
//   (CashBook::closingBalance), against the row walk of the cash book (every document of the
//   centre's list read in its order, each of the desk stored with its balance through the
//   list's dataset) and against the same MERGE run bare on the Firebird API;
// - the repair of the posted flags after one document changed (CashPosting::repairFlags)
//   against its statement run bare;
// - the statement of one month (CashBook::statement) against a bare fetch of its rows and sums;
// - the posting of 1,000 documents (CashPosting::propose) against the bare inserts of the same
//   proposal rows.
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include "BareFetch.h"
#include "LargeFirm.h"
#include "Ratios.h"
#include "money/cash/CashBook.h"
#include "money/cash/CashPosting.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/db/Transaction.h"

namespace {

using namespace Firebird;

// One statement with its parameters given as text run bare on the Firebird API in a
// transaction of its own: prepare, execute, commit (SQL with the values in it: no layer).
void bareExecute(db::Database& d, const std::string& sql) {
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper status(master->getStatus());
    IAttachment* att = d.attachment();
    ITransaction* tra = att->startTransaction(&status, 0, nullptr);
    att->execute(&status, tra, 0, sql.c_str(), 3, nullptr, nullptr, nullptr, nullptr);
    tra->commit(&status);
    status.dispose();
}

// Each iteration runs `work` after `prepare`, which is not timed.
template <class Prepare, class Work>
void afterUntimed(benchmark::State& state, Prepare prepare, Work work) {
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        work();
    }
}

// The state that `current` brings about once, then `change` spoiling it again.
void currentThenChanged(db::Database& d, bool& brought, const char* current, const QString& change) {
    if (!brought) {
        largefirm::exec(d, QString::fromLatin1(current));
        brought = true;
    }
    largefirm::exec(d, change);
}

const char* kClosingBare =
    "merge into POKLADNA p using (select AIC, 1000.0000 + sum(coalesce(CASTKA, 0)) over (order by "
    "DATUM, CISLO, AIC) as STAV from POKLADNA where STRED = '001' and ID_POKLADNA = 'KC') s on "
    "p.AIC = s.AIC when matched and p.KONCOVY_STAV is distinct from s.STAV then update set "
    "p.KONCOVY_STAV = s.STAV";

// The balances current, then the amount of one document in the middle of the year changed: a
// closing balance after it has the later half of the desk's balances to move.
void oneDocumentChanged(db::Database& d) {
    static bool current = false;
    currentThenChanged(d, current, kClosingBare,
                       QStringLiteral("update POKLADNA set CASTKA = CASTKA + 1 where AIC = (select max(AIC) from "
                                      "POKLADNA where ID_POKLADNA = 'KC' and DATUM <= '2026-11-30')"));
}

void BM_ClosingBalanceMerge(benchmark::State& state) {
    db::Database& d = largefirm::database();
    afterUntimed(state, [&] { oneDocumentChanged(d); }, [&] {
        db::Transaction tx(d);
        tx.start();
        benchmark::DoNotOptimize(CashBook(d, tx, QStringLiteral("001")).closingBalance(QStringLiteral("KC")));
        tx.commit();
    });
}

void BM_ClosingBalanceRowWalk(benchmark::State& state) {
    db::Database& d = largefirm::database();
    afterUntimed(state, [&] { oneDocumentChanged(d); }, [&] {
        db::Transaction tx(d);
        tx.start();
        db::Dataset list(d, tx);
        list.setSelectSql(QStringLiteral("select * from POKLADNA where STRED = '001' order by DATUM"));
        list.setUpdateSql(db::UpdateSql::forTable(d, QStringLiteral("POKLADNA"), {QStringLiteral("AIC")},
                                                  {QStringLiteral("AIC")}));
        list.open();
        Decimal balance(1000);
        while (!list.eof()) {
            if (list.field(QStringLiteral("ID_POKLADNA")).trimmed() == QLatin1String("KC")) {
                balance += list.field(QStringLiteral("CASTKA")).toDecimal();
                list.edit();
                list.setField(QStringLiteral("KONCOVY_STAV"), balance);
                list.post();
            }
            list.next();
        }
        tx.commit();
    });
}

void BM_ClosingBalanceBare(benchmark::State& state) {
    db::Database& d = largefirm::database();
    afterUntimed(state, [&] { oneDocumentChanged(d); }, [&] { bareExecute(d, kClosingBare); });
}

// The program's statement with the centre written in.
const char* repairBare() {
    static const std::string sql =
        QStringLiteral("update POKLADNA p set p.UZAVRENO = iif(%1, 'T', 'F') where p.STRED = '001' and "
                       "p.UZAVRENO is distinct from iif(%1, 'T', 'F')")
            .arg(CashPosting::postedCondition(QStringLiteral("p")))
            .toStdString();
    return sql.c_str();
}

// The flags current, then one posted document's flag cleared.
void oneFlagWrong(db::Database& d) {
    static bool current = false;
    currentThenChanged(d, current, repairBare(), QStringLiteral("update POKLADNA set UZAVRENO = 'F' where AIC = 1"));
}

void BM_FlagRepair(benchmark::State& state) {
    db::Database& d = largefirm::database();
    afterUntimed(state, [&] { oneFlagWrong(d); }, [&] {
        db::Transaction tx(d);
        tx.start();
        state.counters["closed"] = CashPosting::repairFlags(d, tx, QStringLiteral("001"));
        tx.commit();
    });
}

void BM_FlagRepairBare(benchmark::State& state) {
    db::Database& d = largefirm::database();
    afterUntimed(state, [&] { oneFlagWrong(d); }, [&] { bareExecute(d, repairBare()); });
}

void BM_MonthStatement(benchmark::State& state) {
    db::Database& d = largefirm::database();
    CashBook::Statement s;
    s.desk = QStringLiteral("KC");
    s.from = QDate(2026, 3, 1);
    s.to = QDate(2026, 3, 31);
    s.year = QStringLiteral("2026");
    for (auto _ : state) {
        db::Transaction tx(d, db::TxKind::Report);
        const QStringList lines = CashBook(d, tx, QStringLiteral("001")).statement(s);
        tx.commit();
        state.counters["lines"] = double(lines.size());
    }
}

void BM_MonthStatementBare(benchmark::State& state) {
    db::Database& d = largefirm::database();
    for (auto _ : state) {
        bare::fetch(d, "select sum(case when CASTKA >= 0 then CASTKA else 0 end), sum(case when CASTKA < 0 "
                          "then CASTKA else 0 end) from POKLADNA where DATUM < '2026-03-01' and ID_POKLADNA = 'KC' "
                          "and STRED = '001'");
        bare::fetch(d, "select RADA, CISLO_DOKLADU, DATUM, CASTKA, SYMBOL, UCEL, JMENO, ADRESA from POKLADNA "
                          "where DATUM >= '2026-03-01' and DATUM <= '2026-03-31' and ID_POKLADNA = 'KC' and "
                          "STRED = '001' order by RADA, CISLO_DOKLADU, AIC");
    }
}

// 1,000 open documents by template or symbol (not posted).
QList<qint64> postingSet(db::Database& d) {
    static QList<qint64> keys;
    if (!keys.isEmpty()) return keys;
    db::Transaction tx(d, db::TxKind::Report);
    db::Query q(d, tx);
    q.setSql(QStringLiteral("select first 1000 AIC from POKLADNA where STRED = '001' and UZAVRENO = 'F' and "
                            "mod(AIC, 2) = 0 order by AIC"));
    q.execute();
    while (q.next()) keys << q.value(0).toInt();
    return keys;
}

void clearProposals(db::Database& d) {
    largefirm::exec(d, QStringLiteral("delete from POM_DENIK where ID_UZIVATEL = 'BENCH'"));
}

void BM_Posting1000(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const QList<qint64> keys = postingSet(d);
    afterUntimed(state, [&] { clearProposals(d); }, [&] {
        const CashPosting::Run r = CashPosting(d, QStringLiteral("BENCH")).propose(keys, QStringLiteral("211.0001"));
        state.counters["documents"] = r.total;
        state.counters["ok"] = r.ok;
    });
    clearProposals(d);
}

// The same proposal rows inserted bare: one statement per document's rows in one transaction per
// document, as the posting writes them (all or none per document).
void BM_Posting1000BareInserts(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const QList<qint64> keys = postingSet(d);
    IMaster* master = fb_get_master_interface();
    afterUntimed(state, [&] { clearProposals(d); }, [&] {
        ThrowStatusWrapper status(master->getStatus());
        IAttachment* att = d.attachment();
        for (qint64 aic : keys) {
            ITransaction* tra = att->startTransaction(&status, 0, nullptr);
            const std::string sql =
                "insert into POM_DENIK (ID_UZIVATEL, DATUM, CISLO_DOKLADU, POPIS, CASTKA, UCET_MD, UCET_DAL, "
                "SYMBOL, STRED, DSTRED) select 'BENCH', DATUM, 'P-' || ID_POKLADNA || '-' || RADA || "
                "CISLO_DOKLADU, UCEL, abs(CASTKA), '211.0001', '311.0000', SYMBOL, STRED, STRED from POKLADNA "
                "cross join (select 1 as K from RDB$DATABASE union all select 2 from RDB$DATABASE union all "
                "select 3 from RDB$DATABASE) where AIC = " +
                std::to_string(aic);
            att->execute(&status, tra, 0, sql.c_str(), 3, nullptr, nullptr, nullptr, nullptr);
            tra->commit(&status);
        }
        status.dispose();
    });
    clearProposals(d);
}

BENCHMARK(BM_ClosingBalanceMerge)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClosingBalanceRowWalk)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ClosingBalanceBare)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FlagRepair)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FlagRepairBare)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MonthStatement)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MonthStatementBare)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Posting1000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Posting1000BareInserts)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_ClosingBalanceRowWalk", "BM_ClosingBalanceMerge", 0, false,
          bench::rowWalk("the closing balance by a row walk against one MERGE")},
         {"BM_ClosingBalanceMerge", "BM_ClosingBalanceBare", 2.0, true,
          "the closing balance against its MERGE run bare"},
         {"BM_FlagRepair", "BM_FlagRepairBare", 2.0, true,
          "the flag repair against its statement run bare"},
         {"BM_MonthStatement", "BM_MonthStatementBare", 2.0, true,
          "a month's statement against a bare fetch"},
         {"BM_Posting1000", "BM_Posting1000BareInserts", 3.0, true,
          "posting 1,000 documents against bare inserts of the proposals"}});
}
