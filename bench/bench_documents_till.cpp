// The retail till over the large firm: entering one more line into a receipt that already
// holds 0 or 49 lines, with everything the till does for it (the line tried and held, the
// lines read again through the held ones, the grid refilled, the total recounted). A till that
// recounts per cell of the grid, or prepares each held line's statement again for every read,
// grows faster than the replay of the held lines; the 50th line is held to the first plus a
// bare replay of 49 lines with a read of the receipt's lines.
#include <QApplication>

#include <benchmark/benchmark.h>

#include "LargeFirm.h"
#include "Ratios.h"
#include "core/startup/ProgramState.h"
#include "documents/DocumentRates.h"
#include "documents/retail/RetailSale.h"
#include "documents/retail/ui/TDMaloProdej.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/UpdateSql.h"
#include "platform/dialogs/DialogService.h"

namespace {

class SilentDialogs : public DialogService {
public:
    DialogButton message(DialogType, const QString&, DialogButtons, DialogButton) override {
        return DialogButton::Ok;
    }
};

RetailSale::Env saleEnv() {
    RetailSale::Env e;
    e.centre = QStringLiteral("001");
    e.warehouse = QStringLiteral("0");
    e.userName = QStringLiteral("Novák");
    e.year = 2026;
    e.today = QDate(2026, 3, 5);
    e.roundingStep = Decimal(1);
    e.rates = *DocumentRates::fromList(QStringLiteral("0;12;21"));
    return e;
}

// A service line of 121 with VAT, as the line editor leaves it.
void fillLine(db::Dataset& line) {
    line.setField(QStringLiteral("TYP_POLOZKY"), QStringLiteral("S"));
    line.setField(QStringLiteral("TEXT"), QStringLiteral("Služba"));
    line.setField(QStringLiteral("KS"), Decimal(1));
    line.setField(QStringLiteral("JEDN_CENA"), Decimal(100));
    line.setField(QStringLiteral("CENA_CELKEM"), Decimal(100));
    line.setField(QStringLiteral("CENA_S_DPH"), Decimal(121));
    line.setField(QStringLiteral("SAZBA_DPH"), Decimal(21));
}

// A till holding `before` lines, with the time of `work` taken per iteration.
template <class Work>
void withTill(benchmark::State& state, int before, Work work) {
    db::Database& d = largefirm::database();
    SilentDialogs dialogs;
    for (auto _ : state) {
        state.PauseTiming();
        db::Transaction tx(d);
        tx.start();
        RetailSale sale(d, tx, dialogs, saleEnv());
        sale.begin();
        TDMaloProdej till(d, sale);
        int wanted = before;
        till.lineEditor = [&](db::Dataset& line) {
            if (wanted-- <= 0) return false;
            fillLine(line);
            return true;
        };
        till.BDalsiClick();
        wanted = 1;
        state.ResumeTiming();
        work(d, sale.tx(), sale, till);  // the till holds its lines in the sale's unit
        state.PauseTiming();
        till.reject();
        if (tx.isActive()) tx.rollback();
        state.ResumeTiming();
    }
}

void BM_TillLine(benchmark::State& state) {
    withTill(state, int(state.range(0)),
             [](db::Database&, db::Transaction&, RetailSale&, TDMaloProdej& till) { till.BDalsiClick(); });
}
// Five runs of ten of each, their order at random across the program's benchmarks: a slow spell
// of the machine falls on both sides of the ratio alike.
BENCHMARK(BM_TillLine)->Arg(0)->Arg(49)->Iterations(10)->Repetitions(5)->Unit(benchmark::kMillisecond);

// The lines a receipt holds written again through one prepared statement of every column of
// the line (as the till's held lines are), the receipt's lines read, and all taken back under
// a savepoint.
void bareReplay(db::Database& d, db::Transaction& tx, const RetailSale& sale, int count) {
    db::Savepoint savepoint(d, tx, QStringLiteral("BARE_REPLAY"));
    db::Query q(d, tx);
    q.setSql(db::UpdateSql::forTable(d, QStringLiteral("POHYB"),
                                     {QStringLiteral("STRED"), QStringLiteral("DOKLAD_TYP"),
                                      QStringLiteral("CISLO_DOKLADU"), QStringLiteral("PORADI")})
                 .insertSql);
    q.prepare();
    for (int n = 0; n < count; ++n) {
        q.clearParams();
        q.setParams({{QStringLiteral("STRED"), sale.env().centre},
                     {QStringLiteral("DOKLAD_TYP"), sale.kind()},
                     {QStringLiteral("CISLO_DOKLADU"), sale.number()},
                     {QStringLiteral("PORADI"), 1000 + n},
                     {QStringLiteral("ID_SKLAD"), sale.env().warehouse},
                     {QStringLiteral("ROZPUSTIT"), QStringLiteral("F")},
                     {QStringLiteral("TYP_POLOZKY"), QStringLiteral("S")},
                     {QStringLiteral("TEXT"), QStringLiteral("Služba")},
                     {QStringLiteral("KS"), Decimal(1)},
                     {QStringLiteral("JEDN_CENA"), Decimal(100)},
                     {QStringLiteral("CENA_CELKEM"), Decimal(100)},
                     {QStringLiteral("CENA_S_DPH"), Decimal(121)},
                     {QStringLiteral("SAZBA_DPH"), Decimal(21)}});
        q.execute();
    }
    // The receipt's lines read whole, as a grid of them is filled.
    db::Query lines(d, tx);
    lines.setSql(QStringLiteral("select * from POHYB where DOKLAD_TYP = :K and CISLO_DOKLADU = :N "
                                "and STRED = :S order by PORADI + 0"));
    lines.setParams({{QStringLiteral("K"), sale.kind()},
                     {QStringLiteral("N"), sale.number()},
                     {QStringLiteral("S"), sale.env().centre}});
    lines.execute();
    while (lines.next())
        for (int i = 0; i < lines.fieldCount(); ++i) benchmark::DoNotOptimize(lines.value(i));
    savepoint.rollback();
}

// The first line, then the 49 lines a receipt of 50 holds written again bare and the 50 lines
// read, all taken back: what entering the 50th line cannot do without, since no line row stays
// held between the cashier's actions and each read of the lines writes the held ones again
// first.
void BM_FirstLineAndBareReplayOf49(benchmark::State& state) {
    withTill(state, 0, [](db::Database& d, db::Transaction& tx, RetailSale& sale, TDMaloProdej& till) {
        till.BDalsiClick();
        bareReplay(d, tx, sale, 49);
    });
}
BENCHMARK(BM_FirstLineAndBareReplayOf49)->Iterations(10)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Akt_program.sklad = QStringLiteral("0");
    SilentDialogs dialogs;
    DialogService::setInstance(&dialogs);
    return bench::runWithRatios(
        argc, argv,
        {{"BM_TillLine/49", "BM_FirstLineAndBareReplayOf49", 1.5, true,
          "the 50th line of a receipt against the first and a bare replay and read of the held lines"},
         {"BM_TillLine/49", "BM_TillLine/0", 0, true,
          "the 50th line against the first: the lines are held, not written, until the sale is "
          "saved, so each read of them writes the held ones again and takes them back; that "
          "replay grows with the receipt and is held to its bare form above"}},
        bench::Timing::Wall, bench::Order::Interleaved);
}
