// The table copy (BatchMove::Prenos2) over the large firm's 1,000,000 stock lines (see
// LargeFirm.h), into firm databases of their own in a scratch folder:
// - mode 2 into a database that holds every second line already (half replaced, half added)
//   beside a bare prepared INSERT loop of the same rows into an empty one; the argument is the
//   number of documents whose lines are copied (100,000: all 1,000,000 lines);
// - the per-row form (a key select and a delete pasted per row, each committed) on a slice of
//   10,000 lines beside the copy of the same slice.
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "LargeFirm.h"
#include "Ratios.h"
#include "core/transfer/BatchMove.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

QTemporaryDir& scratch() {
    static QTemporaryDir dir(QStringLiteral("/tmp/vorka-bench/transfer-XXXXXX"));
    return dir;
}

db::ConnectParams sourceParams() {
    db::ConnectParams p;
    p.path = largefirm::database().path();
    return p;
}

// A new empty firm database in the scratch folder.
std::unique_ptr<db::Database> emptyFirm(const QString& name) {
    auto d = std::make_unique<db::Database>();
    db::ConnectParams p;
    p.path = scratch().filePath(name);
    d->create(p);
    largefirm::runScript(*d, QStringLiteral(VORKA_SQL_DIR) + QStringLiteral("/firma.met"));
    return d;
}

const QString kKeys = QStringLiteral("STRED;DOKLAD_TYP;CISLO_DOKLADU;PORADI");
// The lines of the first `documents` documents.
QString linesOf(int64_t documents) {
    return QStringLiteral("select * from POHYB where CISLO_DOKLADU <= '%1'")
        .arg(documents, 8, 10, QChar(u'0'));
}
const QString kSlice = QStringLiteral("select * from POHYB where CISLO_DOKLADU <= '00001000'");

void BM_BatchMoveMode2IntoHalf(benchmark::State& state) {
    auto target = emptyFirm(QStringLiteral("half%1.fdb").arg(state.range(0)));
    BatchMove mover(*target);
    mover.begin();
    mover.Prenos2(sourceParams(), linesOf(state.range(0)) + QStringLiteral(" and mod(PORADI, 2) = 0"), {},
                  kKeys, {}, 4, QStringLiteral("POHYB"));
    BatchMove::Result r;
    for (auto _ : state)
        r = mover.Prenos2(sourceParams(), linesOf(state.range(0)), {}, kKeys, {}, 2, QStringLiteral("POHYB"));
    if (!r.ok) state.SkipWithError(r.error.toStdString().c_str());
    state.counters["added"] = r.added;
    state.counters["replaced"] = r.replaced;
}

// Every row read and inserted through one prepared statement, one commit.
long bareInsertLoop(db::Database& target, const QString& sql) {
    db::Database source;
    source.connect(sourceParams());
    db::Transaction read(source, db::TxKind::Report);
    db::Query rows(source, read);
    rows.setSql(sql);
    rows.execute();
    QStringList columns, params;
    for (int i = 0; i < rows.fieldCount(); ++i) {
        columns << rows.field(i).name;
        params << QStringLiteral(":C%1").arg(i);
    }
    db::UnitOfWork work(target);
    db::Query insert(target, work.tx());
    insert.setSql(QStringLiteral("insert into POHYB (%1) values (%2)").arg(columns.join(u','), params.join(u',')));
    long n = 0;
    while (rows.next()) {
        for (int i = 0; i < rows.fieldCount(); ++i) insert.setParam(QStringLiteral("C%1").arg(i), rows.value(i));
        insert.execute();
        ++n;
    }
    work.commit();
    return n;
}

void BM_BareInsertLoopIntoEmpty(benchmark::State& state) {
    auto target = emptyFirm(QStringLiteral("bare%1.fdb").arg(state.range(0)));
    long n = 0;
    for (auto _ : state) n = bareInsertLoop(*target, linesOf(state.range(0)));
    state.counters["rows"] = double(n);
}

void BM_BatchMoveSliceOf10000(benchmark::State& state) {
    auto target = emptyFirm(QStringLiteral("slice.fdb"));
    BatchMove mover(*target);
    mover.begin();
    mover.Prenos2(sourceParams(), kSlice, {}, kKeys, {}, 4, QStringLiteral("POHYB"));
    BatchMove::Result r;
    for (auto _ : state) r = mover.Prenos2(sourceParams(), kSlice, {}, kKeys, {}, 2, QStringLiteral("POHYB"));
    state.counters["rows"] = r.added + r.replaced;
}

// The per-row form: for each row a key select and a delete with the key pasted in, each
// committed, then the insert.
void BM_PerRowFormSliceOf10000(benchmark::State& state) {
    auto target = emptyFirm(QStringLiteral("perrow.fdb"));
    {
        BatchMove mover(*target);
        mover.begin();
        mover.Prenos2(sourceParams(), kSlice, {}, kKeys, {}, 4, QStringLiteral("POHYB"));
    }
    long n = 0;
    for (auto _ : state) {
        db::Database source;
        source.connect(sourceParams());
        db::Transaction read(source, db::TxKind::Report);
        db::Query rows(source, read);
        rows.setSql(kSlice);
        rows.execute();
        QStringList columns, params;
        for (int i = 0; i < rows.fieldCount(); ++i) {
            columns << rows.field(i).name;
            params << QStringLiteral(":C%1").arg(i);
        }
        db::Transaction tx(*target);
        tx.start();
        db::Query insert(*target, tx);
        insert.setSql(QStringLiteral("insert into POHYB (%1) values (%2)").arg(columns.join(u','), params.join(u',')));
        while (rows.next()) {
            const QString where = QStringLiteral(" where (STRED='%1') and (DOKLAD_TYP='%2') and "
                                                 "(CISLO_DOKLADU='%3') and (PORADI='%4')")
                                      .arg(rows.value(QStringLiteral("STRED")).trimmed(),
                                           rows.value(QStringLiteral("DOKLAD_TYP")).toString(),
                                           rows.value(QStringLiteral("CISLO_DOKLADU")).trimmed(),
                                           rows.value(QStringLiteral("PORADI")).trimmed());
            db::Query key(*target, tx);
            key.setParamCheck(false);
            key.setSql(QStringLiteral("Select * from POHYB") + where);
            key.execute();
            const bool found = key.next();
            key.close();
            tx.commitRetaining();
            if (found) {
                db::Query del(*target, tx);
                del.setParamCheck(false);
                del.setSql(QStringLiteral("Delete from POHYB") + where);
                del.execute();
                tx.commitRetaining();
            }
            for (int i = 0; i < rows.fieldCount(); ++i) insert.setParam(QStringLiteral("C%1").arg(i), rows.value(i));
            insert.execute();
            if (++n % 5000 == 0) tx.commitRetaining();
        }
        tx.commit();
    }
    state.counters["rows"] = double(n);
}

}  // namespace

BENCHMARK(BM_BareInsertLoopIntoEmpty)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_BatchMoveMode2IntoHalf)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_BatchMoveSliceOf10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PerRowFormSliceOf10000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_BatchMoveMode2IntoHalf/10000", "BM_BareInsertLoopIntoEmpty/10000", 2.0, true,
          "mode 2 against a bare insert loop, 10,000 documents' lines"},
         {"BM_BatchMoveMode2IntoHalf/100000", "BM_BareInsertLoopIntoEmpty/100000", 2.0, true,
          "mode 2 against a bare insert loop, all lines"},
         {"BM_PerRowFormSliceOf10000", "BM_BatchMoveSliceOf10000", 0, false,
          "the per-row form against the copy of the same slice"}});
}
