// The list window over the large firm (see LargeFirm.h), in one process on one database:
// - opening the all-lines view (POHYB, 1,000,000 rows) to its first screen through the list
//   model, against the bare OO API fetching the first 100 rows of the same select, the two
//   run by turns (ByTurns.h), each once untimed first, so both are measured warm;
// - restoring a remembered row near the end of that view, against the statements it runs
//   prepared, run and fetched bare through the database layer's plain Query, by turns;
// - the memory the open window holds: rows held and resident-memory growth, for the
//   1,000,000-row view and for the 20,000-row price list;
// - a document saved in a list of the firm's 100,000 documents, standing on row 50,000: the
//   list reads only that row again (what every list window does after an edit), against
//   reading that one row by its key alone, against reopening around it and against reading the
//   list anew down to it.
#include <QDate>
#include <QDateTime>

#include <benchmark/benchmark.h>
#include <cstring>
#include <firebird/Interface.h>
#include <fstream>
#include <stdexcept>

#include "BareFetch.h"
#include "LargeFirm.h"
#include "Ratios.h"
#include "shell/list/ListModel.h"
#include "shell/list/ListQueryBuilder.h"

namespace {

const QString kPohybSelect =
    QStringLiteral("Select * from pohyb order by doklad_typ,cislo_dokladu,poradi");
const QString kPohybKeys = QStringLiteral("DOKLAD_TYP;STRED;CISLO_DOKLADU;PORADI");
const QString kCenikSelect =
    QStringLiteral("Select * from cenik where (stred='001') and (id_sklad='0') order by ID");
constexpr int kScreen = 40;  // rows of a first screen

QString pohybSql() {
    ListQueryBuilder::Input in;
    in.select = kPohybSelect;
    in.keyFields = kPohybKeys;
    return ListQueryBuilder::build(in);
}

// Bare OO API: the view's select, first 100 rows, every field decoded into a C++ value.
void bareFirst100Rows(db::Database& d, const QByteArray& sql) {
    if (bare::fetch(d, sql, 100) != 100) throw std::runtime_error("wrong row count");
}

// The list model: the view's select as the window builds it, opened and its first screen read.
void openFirstScreen(db::Database& d, const QString& sql, const QStringList& keys) {
    ListModel m(d);
    m.setQuery(sql, keys);
    m.open();
    for (int r = 0; r < kScreen; ++r)
        for (int c = 0; c < m.columnCount(); ++c) benchmark::DoNotOptimize(m.data(m.index(r, c)));
    if (m.rowCount() < kScreen) throw std::runtime_error("first screen not filled");
}

// The two by turns: a few milliseconds each, so a slow spell of the shared machine would
// otherwise fall on the runs of one of them.
void BM_FirstScreenByTurns(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const QStringList keys = ListQueryBuilder::splitFields(kPohybKeys);
    const QString sql = pohybSql();
    const QByteArray bareSql = kPohybSelect.toUtf8();
    try {
        bench::ByTurns::run(
            state, {{"BM_OpenPohybViewFirstScreen", [&] { openFirstScreen(d, sql, keys); }},
                    {"BM_BareFirst100Rows", [&] { bareFirst100Rows(d, bareSql); }}});
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// The key of the row 50 rows before the end of the view.
QVector<db::Value> rowNearEnd(db::Database& d) {
    db::Transaction tx(d, db::TxKind::ReadList);
    db::Query q(d, tx);
    q.setSql(QStringLiteral(
        "select first 1 skip 49 DOKLAD_TYP, STRED, CISLO_DOKLADU, PORADI from POHYB "
        "order by doklad_typ desc, cislo_dokladu desc, poradi desc, stred desc"));
    q.execute();
    if (!q.next()) throw std::runtime_error("no row");
    QVector<db::Value> key;
    for (int i = 0; i < 4; ++i) key << q.value(i);
    return key;
}

// The statements a restore of a row of the all-lines view runs, each prepared, run and its
// rows fetched with every field decoded through the database layer's plain Query: the row by
// its key, then the rows after it, part after part, until the screen holds 50 rows with it, and
// the rows before it until 50 more are read. The view's key columns hold no NULL, so no part
// reads NULLs.
void bareRestoreStatements(db::Database& d, const QVector<db::Value>& key) {
    const QString head = QStringLiteral("select * from pohyb where ");
    const QString order = QStringLiteral(
        " order by doklad_typ asc nulls first, cislo_dokladu asc nulls first, "
        "poradi asc nulls first, STRED asc nulls first rows 2147483647");
    const QString reversed = QStringLiteral(
        " order by doklad_typ desc nulls last, cislo_dokladu desc nulls last, "
        "poradi desc nulls last, STRED desc nulls last rows 2147483647");
    const QStringList after{
        QStringLiteral("doklad_typ = :T and cislo_dokladu = :C and poradi = :P and STRED > :S"),
        QStringLiteral("doklad_typ = :T and cislo_dokladu = :C and poradi > :P"),
        QStringLiteral("doklad_typ = :T and cislo_dokladu > :C"),
        QStringLiteral("doklad_typ > :T")};
    QStringList before = after;
    before.replaceInStrings(QStringLiteral(">"), QStringLiteral("<"));
    db::Transaction tx(d, db::TxKind::ReadList);
    QVector<db::Value> sort;  // the row's DOKLAD_TYP, CISLO_DOKLADU, PORADI, STRED
    // Rows of the parts one after the other, until `limit` rows were read.
    const auto read = [&](const QStringList& parts, const QString& by, int limit) {
        int rows = 0;
        for (const QString& part : parts) {
            if (rows >= limit) break;
            db::Query q(d, tx);
            q.setSql(head + part + by);
            const QStringList names{QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("P"),
                                    QStringLiteral("S")};
            for (int i = 0; i < 4; ++i)
                if (q.hasParam(names[i])) q.setParam(names[i], sort[i]);
            q.execute();
            while (rows < limit && q.next()) {
                for (int c = 0; c < q.fieldCount(); ++c) benchmark::DoNotOptimize(q.value(c));
                ++rows;
            }
        }
        return rows;
    };
    {
        db::Query q(d, tx);
        q.setSql(head +
                 QStringLiteral("DOKLAD_TYP = :T and STRED = :S and CISLO_DOKLADU = :C and "
                                "PORADI = :P") +
                 order.left(order.indexOf(QStringLiteral(" rows"))));
        q.setParams({{QStringLiteral("T"), key[0]},
                     {QStringLiteral("S"), key[1]},
                     {QStringLiteral("C"), key[2]},
                     {QStringLiteral("P"), key[3]}});
        q.execute();
        if (!q.next()) throw std::runtime_error("row not found");
        for (int c = 0; c < q.fieldCount(); ++c) benchmark::DoNotOptimize(q.value(c));
        for (const char* f : {"DOKLAD_TYP", "CISLO_DOKLADU", "PORADI", "STRED"})
            sort << q.value(QString::fromLatin1(f));
    }
    if (read(after, order, 49) + read(before, reversed, 50) != 99)
        throw std::runtime_error("wrong row count");
    tx.commit();
}

// The remembered row 50 rows before the end of the view restored by its key through the list
// model, against the same statements run bare, by turns.
void BM_RestoreByTurns(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const QStringList keys = ListQueryBuilder::splitFields(kPohybKeys);
    try {
        const QVector<db::Value> key = rowNearEnd(d);
        ListModel m(d);
        m.setQuery(pohybSql(), keys);
        m.open();
        const auto restore = [&] {
            if (!m.locate(keys, key)) throw std::runtime_error("row not found");
            benchmark::DoNotOptimize(m.data(m.index(m.currentRow(), 0)));
        };
        bench::ByTurns::run(state, {{"BM_RestoreRowNearEnd", restore},
                                    {"BM_BareRestoreStatements",
                                     [&] { bareRestoreStatements(d, key); }}});
        state.counters["row_in_window"] = m.currentRow();
        state.counters["rows_held"] = m.rowCount();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// What an open window holds after opening and scrolling ten batches, per view size.
void openAndScroll(benchmark::State& state, const QString& select, const QString& keyFields) {
    db::Database& d = largefirm::database();
    const QStringList keys = ListQueryBuilder::splitFields(keyFields);
    long growth = 0;
    int held = 0;
    for (auto _ : state) {
        const long before = bare::residentKb();
        ListModel m(d);
        m.setQuery(select, keys);
        m.open();
        for (int i = 0; i < 10 && m.canFetchMore(); ++i) m.fetchMore();
        held = m.rowCount();
        growth = bare::residentKb() - before;
    }
    state.counters["rows_held"] = held;
    state.counters["rss_growth_kb"] = double(growth);
}

void BM_WindowMemoryPohyb1M(benchmark::State& state) {
    openAndScroll(state, pohybSql(), kPohybKeys);
}
void BM_WindowMemoryCenik20k(benchmark::State& state) {
    openAndScroll(state, kCenikSelect, QStringLiteral("ID;STRED;ID_SKLAD"));
}

// A document list standing on its 50,000th row; each iteration saves the document (one
// committed update) and brings the list up to date in the way given.
enum class AfterSave { RefreshRow, ReopenAtRow, ReadListAgain, ReadOneRow };

void documentSaved(benchmark::State& state, AfterSave how) {
    db::Database& d = largefirm::database();
    const QStringList keys{QStringLiteral("STRED"), QStringLiteral("DOKLAD_TYP"),
                           QStringLiteral("CISLO_DOKLADU")};
    ListQueryBuilder::Input in;
    in.select =
        QStringLiteral("Select * from DOKLADY where (stred='001') order by rok,CISLO_DOKLADU");
    in.keyFields = keys.join(u';');
    ListModel m(d);
    m.setQuery(ListQueryBuilder::build(in), keys);
    m.open();
    constexpr int kRow = 50'000;
    while (m.rowCount() <= kRow && m.canFetchMore()) m.fetchMore();
    if (m.rowCount() <= kRow) return state.SkipWithError("list too short");
    const QVector<db::Value> key = m.values(kRow, keys);
    int row = kRow;
    int n = 0;
    for (auto _ : state) {
        {
            db::Transaction tx(d);
            db::Query q(d, tx);
            q.setSql(
                QStringLiteral("update DOKLADY set POPIS = :P where STRED = :S and "
                               "DOKLAD_TYP = :K and CISLO_DOKLADU = :C"));
            q.setParams({{QStringLiteral("P"), QStringLiteral("Uloženo %1").arg(++n)},
                         {QStringLiteral("S"), key[0]},
                         {QStringLiteral("K"), key[1]},
                         {QStringLiteral("C"), key[2]}});
            q.execute();
            tx.commit();
        }
        switch (how) {
            case AfterSave::RefreshRow:
                if (!m.refreshRow(row, keys)) state.SkipWithError("row gone");
                break;
            case AfterSave::ReopenAtRow:
                if (!m.locate(keys, key)) state.SkipWithError("row not found");
                row = m.currentRow();
                break;
            case AfterSave::ReadOneRow: {
                // The least any list can do: the one row read by its key, every field decoded.
                db::Transaction tx(d, db::TxKind::ReadList);
                db::Query q(d, tx);
                q.setSql(QStringLiteral("select * from DOKLADY where STRED = :S and "
                                        "DOKLAD_TYP = :K and CISLO_DOKLADU = :C"));
                q.setParams({{QStringLiteral("S"), key[0]},
                             {QStringLiteral("K"), key[1]},
                             {QStringLiteral("C"), key[2]}});
                q.execute();
                if (!q.next()) state.SkipWithError("row gone");
                for (int c = 0; c < q.fieldCount(); ++c) benchmark::DoNotOptimize(q.value(c));
                if (q.value(QStringLiteral("POPIS")).trimmed() !=
                    QStringLiteral("Uloženo %1").arg(n))
                    state.SkipWithError("row not read");
                tx.commit();
                continue;
            }
            case AfterSave::ReadListAgain:
                m.open();
                while (m.rowCount() <= kRow && m.canFetchMore()) m.fetchMore();
                row = kRow;
                break;
        }
        if (m.value(row, QStringLiteral("POPIS")).trimmed() != QStringLiteral("Uloženo %1").arg(n))
            state.SkipWithError("row not refreshed");
    }
    state.counters["rows_held"] = m.rowCount();
}

void BM_DocumentSavedRefreshRow(benchmark::State& state) {
    documentSaved(state, AfterSave::RefreshRow);
}
void BM_DocumentSavedReopenAtRow(benchmark::State& state) {
    documentSaved(state, AfterSave::ReopenAtRow);
}
void BM_DocumentSavedReadOneRow(benchmark::State& state) {
    documentSaved(state, AfterSave::ReadOneRow);
}
void BM_DocumentSavedReadListAgain(benchmark::State& state) {
    documentSaved(state, AfterSave::ReadListAgain);
}

// The ratio of the first screen and the bare fetch is the median of the 100 rounds' ratios.
BENCHMARK(BM_FirstScreenByTurns)->Unit(benchmark::kMillisecond)->Iterations(100);
// The ratio of the restore and its bare statements is the median of the 100 rounds' ratios.
BENCHMARK(BM_RestoreByTurns)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_WindowMemoryPohyb1M)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WindowMemoryCenik20k)->Unit(benchmark::kMillisecond)->Iterations(3);
// A save and a row read take a millisecond or two, so one run of a few iterations is mostly the
// machine's noise: the ratio of these two takes the median of five runs of 200.
BENCHMARK(BM_DocumentSavedRefreshRow)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(5);
BENCHMARK(BM_DocumentSavedReopenAtRow)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DocumentSavedReadOneRow)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(5);
BENCHMARK(BM_DocumentSavedReadListAgain)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_OpenPohybViewFirstScreen", "BM_BareFirst100Rows", 1.5, true,
          "the first screen against a bare fetch of 100 rows"},
         {"BM_RestoreRowNearEnd", "BM_BareRestoreStatements", 1.5, true,
          "a remembered row near the end restored against the same statements run bare"},
         {"BM_RestoreRowNearEnd", "BM_OpenPohybViewFirstScreen", 0, false,
          "no goal: the first screen is one statement, a restore reads the row and a "
          "screen on each side of it by several"},
         {"BM_DocumentSavedRefreshRow", "BM_DocumentSavedReadOneRow", 2.0, true,
          "the row read again after a save against that row read by its key alone"},
         {"BM_DocumentSavedReadListAgain", "BM_DocumentSavedRefreshRow", 0, false,
          "the list read anew down to the row against the row read again"}});
}
