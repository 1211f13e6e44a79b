// The address book's actions over many rows, on the large firm (see LargeFirm.h):
// - the delete check of all 2,000 partners marked, against the bare grouped count of the
//   documents by partner (the statement the check is built on);
// - the bulk change of "všech záznamů", against one bare UPDATE of the same rows.
// Both changes write NULL into ZPRAVA, which the generated firm leaves empty, so the shared
// benchmark firm keeps its data.
#include <benchmark/benchmark.h>

#include "LargeFirm.h"
#include "Ratios.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/masterdata/AdresarChanges.h"
#include "shell/masterdata/PartnerUsage.h"

namespace {

// Messages are not shown while measuring.
class SilentDialogs : public DialogService {
public:
    DialogButton message(DialogType, const QString&, DialogButtons, DialogButton) override {
        return DialogButton::Ok;
    }
};

QStringList allPartners(db::Database& d) {
    db::Transaction tx(d, db::TxKind::Report);
    tx.start();
    db::Query q(d, tx);
    q.setSql(QStringLiteral("select ID from ADRESAR where STRED = '001' order by ID"));
    q.execute();
    QStringList ids;
    while (q.next()) ids << q.value(0).trimmed();
    return ids;
}

void BM_BareGroupedCountByPartner(benchmark::State& state) {
    db::Database& d = largefirm::database();
    for (auto _ : state) {
        db::Transaction tx(d, db::TxKind::Report);
        tx.start();
        db::Query q(d, tx);
        q.setSql(QStringLiteral("select FIRMA_ID, count(*) from DOKLADY group by FIRMA_ID"));
        q.execute();
        int rows = 0;
        while (q.next()) benchmark::DoNotOptimize(q.value(1).toInt()), ++rows;
        if (rows == 0) state.SkipWithError("no documents");
    }
}

void BM_DeleteCheckOfAllPartnersMarked(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const QStringList ids = allPartners(d);
    if (ids.size() < 2000) state.SkipWithError("fewer than 2,000 partners");
    for (auto _ : state) {
        db::Transaction tx(d, db::TxKind::Report);
        tx.start();
        PartnerUsage usage(d, tx);
        if (usage.deleteRefusal(ids).isEmpty()) state.SkipWithError("no partner in use");
    }
    state.counters["partners"] = double(ids.size());
}

void BM_BareUpdateOfAllPartners(benchmark::State& state) {
    db::Database& d = largefirm::database();
    db::Transaction tx(d);
    tx.start();
    for (auto _ : state) {
        db::Query q(d, tx);
        q.setSql(QStringLiteral("update ADRESAR set ZPRAVA = null where STRED = '001'"));
        q.execute();
        tx.commitRetaining();
    }
    tx.commit();
}

void BM_BulkChangeOfAllRecords(benchmark::State& state) {
    db::Database& d = largefirm::database();
    SilentDialogs dialogs;
    db::Transaction tx(d);
    tx.start();
    AdresarChanges changes(d, tx, dialogs);
    AdresarChanges::Bulk bulk;
    bulk.zprava = QString();
    QList<AdresarChanges::Key> partners;
    for (const QString& id : allPartners(d)) partners.append({QStringLiteral("001"), id});
    for (auto _ : state)
        if (changes.bulkChange(partners, bulk) < 2000)
            state.SkipWithError("rows not changed");
    tx.commit();
}

}  // namespace

BENCHMARK(BM_BareGroupedCountByPartner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteCheckOfAllPartnersMarked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareUpdateOfAllPartners)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulkChangeOfAllRecords)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_DeleteCheckOfAllPartnersMarked", "BM_BareGroupedCountByPartner", 2.0, true,
          "the delete check against its grouped count run bare"},
         {"BM_BulkChangeOfAllRecords", "BM_BareUpdateOfAllPartners", 2.0, true,
          "the bulk change against one bare UPDATE"}});
}
