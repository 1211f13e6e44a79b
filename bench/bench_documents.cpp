// Documents: the line editor's price-list look-ups on a 50,000-item price list (exact EAN,
// short EAN as the end of the EAN, supplier code contained in the codes), and saving a
// document of 20 lines on the large firm (see LargeFirm.h) as one unit of work, with and
// without the stock recount of its items. Ratios: the short EAN (a search by the end of the
// EAN) against the exact EAN by its index; for information the supplier code contained in the
// codes against it, and the save with the stock recount against the save without it.
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "LargeFirm.h"
#include "Ratios.h"
#include "core/catalogue/TZamek.h"
#include "core/login/Tobj_dph.h"
#include "documents/lifecycle/DocumentEdit.h"
#include "documents/lines/CenikLookup.h"
#include "documents/lines/LinesWindowRules.h"
#include "platform/db/Dataset.h"
#include "platform/dialogs/DialogService.h"

namespace {

constexpr int kPriceList = 50'000;

// A firm database of its own with 50,000 items of cost centre 001, warehouse 0.
db::Database& priceList() {
    static QTemporaryDir dir;
    static db::Database d;
    if (d.isConnected()) return d;
    db::ConnectParams p;
    p.path = dir.filePath(QStringLiteral("cenik.fdb"));
    d.create(p);
    largefirm::runScript(d, QStringLiteral(VORKA_SQL_DIR) + QStringLiteral("/firma.met"));
    largefirm::exec(
        d, QStringLiteral(
               "execute block as declare i integer = 0; begin while (i < %1) do begin "
               "insert into CENIK (ID, STRED, ID_SKLAD, EAN, NAZEV, TYP_POLOZKY, SAZBA_DPH, PC_A, "
               "DODAVATELSKE_KODY) values ('ZB' || lpad(:i, 6, '0'), '001', '0', '859' || lpad(:i, "
               "10, '0'), "
               "'Zboží ' || :i, 'Z', 22, 10, 'X.' || lpad(:i, 6, '0') || ' Y.' || :i); i = i + 1; "
               "end end")
               .arg(kPriceList));
    return d;
}

void lookUp(benchmark::State& state, const std::function<std::size_t(CenikLookup&)>& find) {
    db::Database& d = priceList();
    db::Transaction tx(d);
    CenikLookup lookup(d, tx, QStringLiteral("001"), QStringLiteral("0"));
    for (auto _ : state)
        if (find(lookup) == 0) state.SkipWithError("nothing found");
}

void BM_EanExact(benchmark::State& state) {
    lookUp(state, [](CenikLookup& l) { return l.byEan(QStringLiteral("8590000031415")).size(); });
}
void BM_EanShortSuffix(benchmark::State& state) {
    lookUp(state, [](CenikLookup& l) { return l.byEan(QStringLiteral("31415")).size(); });
}
void BM_ItemNumber(benchmark::State& state) {
    lookUp(state, [](CenikLookup& l) { return l.byId(QStringLiteral("ZB031415")) ? 1u : 0u; });
}
void BM_SupplierCodeContained(benchmark::State& state) {
    lookUp(state, [](CenikLookup& l) { return l.byCode(0, QStringLiteral("X.031415")).size(); });
}

// A new document of the kind with 20 goods lines, saved (header, lines, stock) and committed.
void saveTwentyLines(benchmark::State& state, const QString& kind) {
    db::Database& d = largefirm::database();
    static TZamek locks;
    locks.SetDatabase(d);
    db::Transaction ratesTx(d);
    Tobj_dph rates;
    rates.SetDatabase(d, ratesTx);
    DocumentEdit::Env env;
    env.firm = &d;
    env.locks = &locks;
    env.dialogs = &DialogService::instance();
    env.rates = &rates;
    env.stred = QStringLiteral("001");
    env.sklad = QStringLiteral("0");
    env.userId = QStringLiteral("1");
    env.year = 2027;  // a series of its own, so the firm's documents stay as they are
    for (auto _ : state) {
        DocumentEdit edit(env);
        if (!edit.ZalozHlavickuDokladu(kind)) {
            state.SkipWithError("not created");
            break;
        }
        LinesWindowRules lines(d, edit.tx(), edit.key(), env.sklad, *env.dialogs);
        for (int i = 1; i <= 20; ++i) {
            auto line = lines.newLine(i);
            line->setField(QStringLiteral("ID_CENIK"),
                           QStringLiteral("ZB%1").arg(i * 977, 5, 10, QChar(u'0')));
            line->setField(QStringLiteral("TYP_POLOZKY"), QStringLiteral("Z"));
            line->setField(QStringLiteral("TEXT"), QStringLiteral("Položka %1").arg(i));
            line->setField(QStringLiteral("KS"), Decimal(i));
            line->setField(QStringLiteral("ZAKL_CENA"), Decimal(100));
            line->setField(QStringLiteral("JEDN_CENA"), Decimal(100));
            line->setField(QStringLiteral("CENA_CELKEM"), Decimal(100 * i));
            line->setField(QStringLiteral("SAZBA_DPH"), Decimal(21));
            lines.post(*line);
        }
        edit.save();
    }
}

void BM_SaveTwentyLineInvoice(benchmark::State& state) {
    saveTwentyLines(state, QStringLiteral("VFA"));
}
void BM_SaveTwentyLineDeliveryNoteWithStock(benchmark::State& state) {
    saveTwentyLines(state, QStringLiteral("DL"));
}

}  // namespace

BENCHMARK(BM_EanExact)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EanShortSuffix)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ItemNumber)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SupplierCodeContained)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTwentyLineInvoice)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SaveTwentyLineDeliveryNoteWithStock)->Unit(benchmark::kMillisecond)->Iterations(20);
int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_EanShortSuffix", "BM_EanExact", 1.5, true, "the short EAN against the exact EAN"},
         {"BM_SupplierCodeContained", "BM_EanExact", 0, true,
          "the supplier code contained in the codes against the exact EAN: a containment reads "
          "every item's codes, no index serves it"},
         {"BM_SaveTwentyLineDeliveryNoteWithStock", "BM_SaveTwentyLineInvoice", 0, true,
          "a 20-line save with the stock recount of its items against one without: the recount "
          "of the items' cards is work the invoice does not do"}});
}
