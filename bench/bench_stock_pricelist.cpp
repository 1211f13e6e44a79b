// The price list's bulk functions over the large firm (see LargeFirm.h: 20,000 items of
// centre 001, warehouse 0), on a private copy of it since they write, each beside the bare
// form of the same work:
// - "Hromadné změny" on "všech záznamů" with four changes and a derivation, against the bare
//   UPDATE of the same columns and against a post per item (select by key, update by key);
// - the synchronisation export against a bare fetch of its 35 columns as texts;
// - its import back (the first file, 10,001 items, each matched by EAN) against bare keyed
//   updates of the same rows and values;
// - the cross-check with SKLAD2 against the bare join.
// With forced writes every page written waits for the disk, which hides the work itself on a
// busy machine: the ratios were taken with the benchmark's copy of the firm switched to
// asynchronous writes (gfix -user SYSDBA -write async <copy>).
// Ratios to compare: bulk / bare update (goal <= 1.5), per-item / bulk (goal >= 10),
// export / fetch (<= 1.5), import / keyed updates (<= 3), cross-check / join (<= 2).
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "LargeFirm.h"
#include "Ratios.h"
#include "platform/db/Dataset.h"
#include "platform/db/UpdateSql.h"
#include "platform/dialogs/DialogService.h"
#include "stock/PriceListBulkChange.h"
#include "stock/PriceListSync.h"
#include "stock/StocktakingFunctions.h"

namespace {

const QString kStred = QStringLiteral("001");
const QString kSklad = QStringLiteral("0");

// Answers every message without showing it.
class QuietDialogs : public DialogService {
public:
    DialogButton message(DialogType, const QString&, DialogButtons, DialogButton) override {
        return DialogButton::Ok;
    }
};

db::Database& priceFirm() {
    static bool seeded = false;
    db::Database& d = largefirm::database();
    if (seeded) return d;
    seeded = true;
    // One stocktaking row per item, its closing state a little off on every tenth.
    largefirm::exec(d, QStringLiteral("delete from SKLAD2"));
    largefirm::exec(d, QStringLiteral(
                           "insert into SKLAD2 (STRED, ID_SKLAD, CENIK_ID, CELKEM_KONEC_OBDOBI, "
                           "CELKEM_KONEC_OBDOBI_KC) select STRED, ID_SKLAD, ID, SKLADEM + "
                           "iif(mod(char_length(ID) + cast(right(ID, 1) as integer), 10) = 0, 1, "
                           "0), SKLADEM * SKLADOVA_CENA from CENIK"));
    return d;
}

PriceListBulkChange::Changes fourAndADerivation() {
    PriceListBulkChange::Changes c;
    c.assign = {{QStringLiteral("SKUPINA"), QStringLiteral("G1")},
                {QStringLiteral("MJ"), QStringLiteral("ks")},
                {QStringLiteral("VYROBCE"), QStringLiteral("V-ORKA")},
                {QStringLiteral("POPIS"), QStringLiteral("hromadně")}};
    c.derive = PriceListBulkChange::Derivation{QStringLiteral("PC_E_SDPH"), QStringLiteral("PC_A"),
                                               QStringLiteral("1,21"), QStringLiteral("1"), false};
    return c;
}

void BM_BulkChangeAllItems(benchmark::State& state) {
    db::Database& d = priceFirm();
    QuietDialogs dialogs;
    for (auto _ : state) {
        db::Transaction tx(d);
        const int n = PriceListBulkChange(d, tx, dialogs)
                          .apply(kStred, kSklad, PriceListBulkChange::Scope::All, {},
                                 fourAndADerivation(), QDate(2026, 5, 4));
        tx.commit();
        state.counters["changes"] = n;
    }
}

void BM_BareUpdateOfTheSameColumns(benchmark::State& state) {
    db::Database& d = priceFirm();
    for (auto _ : state) {
        db::Transaction tx(d);
        db::Query q(d, tx);
        q.setSql(QStringLiteral(
            "update CENIK set SKUPINA = :A, MJ = :B, VYROBCE = :C, POPIS = :D, PC_E_SDPH = "
            "round(PC_A * 1.21, 0), POSLEDNI_AKTUALIZACE = :E where STRED = :S and ID_SKLAD = :K"));
        q.setParams({{QStringLiteral("A"), QStringLiteral("G1")},
                     {QStringLiteral("B"), QStringLiteral("ks")},
                     {QStringLiteral("C"), QStringLiteral("V-ORKA")},
                     {QStringLiteral("D"), QStringLiteral("hromadně")},
                     {QStringLiteral("E"), QDate(2026, 5, 4)},
                     {QStringLiteral("S"), kStred},
                     {QStringLiteral("K"), kSklad}});
        q.execute();
        tx.commit();
    }
}

// What a walk item by item does: the shared price-list dataset positioned on each item (its
// select reopened by key), put into edit state, the columns set and posted (the modify
// statement over the row's columns and the refresh).
void BM_PostPerItem(benchmark::State& state) {
    db::Database& d = priceFirm();
    const db::UpdateSql update = db::UpdateSql::forTable(
        d, QStringLiteral("CENIK"),
        {QStringLiteral("ID"), QStringLiteral("STRED"), QStringLiteral("ID_SKLAD")});
    for (auto _ : state) {
        db::Transaction tx(d);
        db::Query ids(d, tx);
        ids.setSql(QStringLiteral("select ID from CENIK where STRED = :S and ID_SKLAD = :K"));
        ids.setParams({{QStringLiteral("S"), kStred}, {QStringLiteral("K"), kSklad}});
        ids.execute();
        QStringList all;
        while (ids.next()) all << ids.value(0).toString();
        db::Dataset item(d, tx);
        item.setUpdateSql(update);
        item.setSelectSql(QStringLiteral(
            "select * from CENIK where STRED = :S and ID_SKLAD = :K and ID = :ID"));
        for (const QString& id : all) {
            item.setParam(QStringLiteral("S"), kStred);
            item.setParam(QStringLiteral("K"), kSklad);
            item.setParam(QStringLiteral("ID"), id);
            item.close();
            item.open();
            item.edit();
            item.setField(QStringLiteral("SKUPINA"), QStringLiteral("G1"));
            item.setField(QStringLiteral("MJ"), QStringLiteral("ks"));
            item.setField(QStringLiteral("VYROBCE"), QStringLiteral("V-ORKA"));
            item.setField(QStringLiteral("POPIS"), QStringLiteral("hromadně"));
            item.setField(QStringLiteral("PC_E_SDPH"),
                          (item.field(QStringLiteral("PC_A")).toDecimal() *
                           *Decimal::parse(u"1.21"))
                              .rounded(0));
            item.setField(QStringLiteral("POSLEDNI_AKTUALIZACE"), QDate(2026, 5, 4));
            item.post();
        }
        tx.commit();
    }
}

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

void BM_SyncExport(benchmark::State& state) {
    db::Database& d = priceFirm();
    QuietDialogs dialogs;
    for (auto _ : state) {
        db::Transaction tx(d, db::TxKind::Report);
        const QStringList files = PriceListSync(d, tx, dialogs)
                                      .exportFile(kStred, kSklad, {},
                                                  folder().filePath(QStringLiteral("CEN_SYNCHR.CSV")));
        state.counters["files"] = files.size();
    }
}

void BM_BareFetchOfTheSyncColumns(benchmark::State& state) {
    db::Database& d = priceFirm();
    for (auto _ : state) {
        db::Transaction tx(d, db::TxKind::Report);
        db::Query q(d, tx);
        q.setSql(QStringLiteral("select ") + PriceListSync::columns().join(QStringLiteral(", ")) +
                 QStringLiteral(" from CENIK where STRED = :S and ID_SKLAD = :K order by ID"));
        q.setParams({{QStringLiteral("S"), kStred}, {QStringLiteral("K"), kSklad}});
        q.execute();
        qint64 chars = 0;
        while (q.next())
            for (int i = 0; i < q.fieldCount(); ++i) chars += q.value(i).toString().size();
        benchmark::DoNotOptimize(chars);
    }
}

void BM_SyncImport(benchmark::State& state) {
    db::Database& d = priceFirm();
    QuietDialogs dialogs;
    const QString file = folder().filePath(QStringLiteral("CEN_SYNCHR.CSV"));
    if (!QFileInfo::exists(file)) {
        db::Transaction tx(d, db::TxKind::Report);
        PriceListSync(d, tx, dialogs).exportFile(kStred, kSklad, {}, file);
    }
    for (auto _ : state) {
        db::Transaction tx(d);
        const PriceListSync::ImportResult r =
            PriceListSync(d, tx, dialogs).importFile(file, kStred, kSklad, {});
        tx.commit();
        if (!r.ok) state.SkipWithError(qPrintable(r.errors.value(0)));
        state.counters["updated"] = r.updated;
    }
}

void BM_BareKeyedUpdatesOfTheSameValues(benchmark::State& state) {
    db::Database& d = priceFirm();
    for (auto _ : state) {
        state.PauseTiming();
        QList<QVector<db::Value>> rows;
        {
            db::Transaction tx(d, db::TxKind::Report);
            db::Query q(d, tx);
            q.setSql(QStringLiteral("select ") +
                     PriceListSync::columns().join(QStringLiteral(", ")) +
                     QStringLiteral(" from CENIK where STRED = :S and ID_SKLAD = :K order by "
                                    "ID rows 10001"));
            q.setParams({{QStringLiteral("S"), kStred}, {QStringLiteral("K"), kSklad}});
            q.execute();
            while (q.next()) {
                QVector<db::Value> row;
                for (int i = 0; i < q.fieldCount(); ++i) row << q.value(i);
                rows << row;
            }
        }
        state.ResumeTiming();
        QStringList sets;
        for (int c = 0; c < PriceListSync::columns().size(); ++c)
            sets << PriceListSync::columns()[c] + QStringLiteral(" = :C%1").arg(c);
        db::Transaction tx(d);
        db::Query u(d, tx);
        u.setSql(QStringLiteral("update CENIK set ") + sets.join(QStringLiteral(", ")) +
                 QStringLiteral(" where ID = :C0 and STRED = :S and ID_SKLAD = :K"));
        for (const QVector<db::Value>& row : rows) {
            for (int c = 0; c < row.size(); ++c) u.setParam(QStringLiteral("C%1").arg(c), row[c]);
            u.setParams({{QStringLiteral("S"), kStred}, {QStringLiteral("K"), kSklad}});
            u.execute();
        }
        tx.commit();
    }
}

void BM_CrossCheck(benchmark::State& state) {
    db::Database& d = priceFirm();
    // Every item of the list, in its order, as the price list's window hands them over.
    QStringList ids;
    {
        db::Transaction tx(d, db::TxKind::ReadList);
        db::Query q(d, tx);
        q.setSql(QStringLiteral("select ID from CENIK where STRED = :S and ID_SKLAD = :K "
                                "order by ID"));
        q.setParams({{QStringLiteral("S"), kStred}, {QStringLiteral("K"), kSklad}});
        q.execute();
        while (q.next()) ids << q.value(0).trimmed();
    }
    for (auto _ : state) {
        const QStringList report = StocktakingFunctions(d, kStred, kSklad).crossCheck(ids);
        state.counters["report_lines"] = report.size();
    }
}

void BM_BareCrossCheckJoin(benchmark::State& state) {
    db::Database& d = priceFirm();
    for (auto _ : state) {
        db::Transaction tx(d, db::TxKind::Report);
        db::Query q(d, tx);
        q.setSql(QStringLiteral(
            "select c.ID, c.SKLADEM, c.SKLADOVA_CENA, s.CENIK_ID, s.CELKEM_KONEC_OBDOBI, "
            "s.CELKEM_KONEC_OBDOBI_KC from CENIK c left join SKLAD2 s on s.STRED = c.STRED and "
            "s.ID_SKLAD = c.ID_SKLAD and s.CENIK_ID = c.ID where c.STRED = :S and c.ID_SKLAD = "
            ":K order by c.ID"));
        q.setParams({{QStringLiteral("S"), kStred}, {QStringLiteral("K"), kSklad}});
        q.execute();
        Decimal sum;
        while (q.next()) sum = sum + q.value(1).toDecimal() + q.value(4).toDecimal();
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(BM_BulkChangeAllItems)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareUpdateOfTheSameColumns)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PostPerItem)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SyncExport)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BareFetchOfTheSyncColumns)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SyncImport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareKeyedUpdatesOfTheSameValues)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CrossCheck)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareCrossCheckJoin)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_BulkChangeAllItems", "BM_BareUpdateOfTheSameColumns", 1.5, true,
          "the bulk change against the bare UPDATE"},
         {"BM_PostPerItem", "BM_BulkChangeAllItems", 0, false,
          bench::rowWalk("a post per item against the bulk change")},
         {"BM_SyncExport", "BM_BareFetchOfTheSyncColumns", 1.5, true,
          "the synchronisation export against a bare fetch"},
         {"BM_SyncImport", "BM_BareKeyedUpdatesOfTheSameValues", 3.0, true,
          "the import against bare keyed updates"},
         {"BM_CrossCheck", "BM_BareCrossCheckJoin", 2.0, true,
          "the cross-check against the bare join"}});
}
