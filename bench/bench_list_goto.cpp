// Go-to over the all-lines view of the large firm (POHYB, 1,000,000 rows, see LargeFirm.h)
// on a miss, the hardest case: the list's own statement (STARTING WITH after the keyset of
// the current row, first row only) against walking the rows client-side as a row-by-row
// search does (every row fetched and its field compared). Measured on the view's position
// field DOKLAD_TYP and on the unindexed TEXT.
#include <benchmark/benchmark.h>

#include "BareFetch.h"
#include "LargeFirm.h"
#include "Ratios.h"
#include "core/dialogs/FindSearch.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/ListModel.h"
#include "shell/list/ListModelRows.h"
#include "shell/list/ListOrder.h"
#include "shell/list/ListQueryBuilder.h"

namespace {

const QString kPohybSelect =
    QStringLiteral("Select * from pohyb order by doklad_typ,cislo_dokladu,poradi");
const QString kPohybKeys = QStringLiteral("DOKLAD_TYP;STRED;CISLO_DOKLADU;PORADI");

ListModel& pohyb() {
    static ListModel* m = [] {
        auto* model = new ListModel(largefirm::database());
        ListQueryBuilder::Input in;
        in.select = kPohybSelect;
        in.keyFields = kPohybKeys;
        model->setQuery(ListQueryBuilder::build(in), ListQueryBuilder::splitFields(kPohybKeys));
        model->open();
        return model;
    }();
    return *m;
}

void goToStatement(benchmark::State& state, const char* field) {
    ListModel& m = pohyb();
    for (auto _ : state) {
        ListModelRows rows(m, 0, {});
        const std::optional<int> found = rows.findStarting(
            rows.columnIndex(QString::fromLatin1(field)), QStringLiteral("ZZZ"), false, true);
        if (!found || *found != -1) state.SkipWithError("expected a miss");
    }
}

// The walk reads the list forward from its first row and compares the field of each row,
// as a search over the fetched rows does; only one row is held at a time.
void goToWalk(benchmark::State& state, const char* field) {
    db::Database& d = largefirm::database();
    std::int64_t rowsRead = 0;
    for (auto _ : state) {
        db::Transaction tx(d, db::TxKind::ReadList);
        db::Query q(d, tx);
        q.setSql(kPohybSelect);
        q.execute();
        const int column = q.fieldIndex(QString::fromLatin1(field));
        bool hit = false;
        rowsRead = 0;
        while (q.next()) {
            ++rowsRead;
            if (q.value(column).trimmed().startsWith(QStringLiteral("ZZZ"))) hit = true;
        }
        if (hit) state.SkipWithError("expected a miss");
        tx.commit();
    }
    state.counters["rows_read"] = double(rowsRead);
}

// Find on a miss walks every row of the view: through its own cursor past the rows the list
// holds, so the list (and the process) stays the size of its first batch.
void BM_FindMissPohybMemory(benchmark::State& state) {
    ListModel& m = pohyb();
    long growth = 0;
    for (auto _ : state) {
        m.open();
        const long before = bare::residentKb();
        ListModelRows rows(m, 0, {});
        FindOptions options;
        options.text = QStringLiteral("nikde nic");
        options.column = QStringLiteral("TEXT");
        FindSearch::findit(rows, options, DialogService::instance());
        growth = bare::residentKb() - before;
    }
    state.counters["rows_held"] = m.rowCount();
    state.counters["rss_growth_kb"] = double(growth);
}

// Find on a miss over the whole view (1,000,000 rows) from its first row: the list's own
// stream past the rows it holds, read as keyset parts one after the other, against the bare
// OO API reading the same select along its index with every field decoded.
void BM_FindMissPohyb(benchmark::State& state) {
    ListModel& m = pohyb();
    for (auto _ : state) {
        m.open();
        ListModelRows rows(m, 0, {});
        FindOptions options;
        options.text = QStringLiteral("nikde nic");
        options.column = QStringLiteral("TEXT");
        if (FindSearch::findit(rows, options, DialogService::instance()) >= 0)
            state.SkipWithError("expected a miss");
    }
}

// The rows after the first batch as one statement with the keyset parts joined by "or" (how
// the find's stream used to read them), every TEXT read.
void BM_OneOrStatementAfterBatchPohyb(benchmark::State& state) {
    ListModel& m = pohyb();
    m.open();
    ListQueryBuilder::Input in;
    in.select = kPohybSelect;
    in.keyFields = kPohybKeys;
    ListOrder order = ListOrder::parse(ListQueryBuilder::build(in));
    order.addTieBreakers(ListQueryBuilder::splitFields(kPohybKeys));
    const QVector<db::Value> last = m.values(m.rowCount() - 1, order.columns());
    long rows = 0;
    for (auto _ : state) {
        db::Transaction tx(largefirm::database(), db::TxKind::ReadList);
        db::Query q(largefirm::database(), tx);
        q.setSql(order.fromSql(last, false));
        for (int i = 0; i < last.size(); ++i) q.setParam(QStringLiteral("K%1").arg(i), last[i]);
        q.execute();
        const int text = q.fieldIndex(QStringLiteral("TEXT"));
        rows = 0;
        while (q.next()) {
            ++rows;
            benchmark::DoNotOptimize(q.value(text));
        }
        tx.commit();
    }
    state.counters["rows"] = double(rows);
}

void BM_BareIndexedScanPohyb(benchmark::State& state) {
    db::Database& d = largefirm::database();
    ListQueryBuilder::Input in;
    in.select = kPohybSelect;
    in.keyFields = kPohybKeys;
    const QByteArray sql = ListQueryBuilder::build(in).toUtf8();
    long rows = 0;
    for (auto _ : state) rows = bare::fetch(d, sql);
    state.counters["rows"] = double(rows);
}

void BM_GoToStatementMiss_DOKLAD_TYP(benchmark::State& s) { goToStatement(s, "DOKLAD_TYP"); }
void BM_GoToRowWalkMiss_DOKLAD_TYP(benchmark::State& s) { goToWalk(s, "DOKLAD_TYP"); }
void BM_GoToStatementMiss_TEXT(benchmark::State& s) { goToStatement(s, "TEXT"); }
void BM_GoToRowWalkMiss_TEXT(benchmark::State& s) { goToWalk(s, "TEXT"); }

BENCHMARK(BM_GoToStatementMiss_DOKLAD_TYP)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GoToRowWalkMiss_DOKLAD_TYP)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_GoToStatementMiss_TEXT)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoToRowWalkMiss_TEXT)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FindMissPohybMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FindMissPohyb)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BareIndexedScanPohyb)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OneOrStatementAfterBatchPohyb)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_GoToRowWalkMiss_DOKLAD_TYP", "BM_GoToStatementMiss_DOKLAD_TYP", 0, false,
          "go-to by a row walk against the statement (DOKLAD_TYP)"},
         {"BM_GoToRowWalkMiss_TEXT", "BM_GoToStatementMiss_TEXT", 0, false,
          "go-to by a row walk against the statement (TEXT)"},
         {"BM_FindMissPohyb", "BM_BareIndexedScanPohyb", 2.0, true,
          "a find miss against a bare indexed scan"}});
}
