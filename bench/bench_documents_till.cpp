// The retail till over the large firm: entering one more line into a receipt that already
// holds 0 or 49 lines, with everything the till does for it (the line saved, the lines read
// again, the grid refilled, the total recounted). A till that recounts per cell of the grid
// grows with the receipt; one recount per change keeps the 50th line near the first.
#include <QApplication>

#include <benchmark/benchmark.h>

#include "LargeFirm.h"
#include "Ratios.h"
#include "core/startup/ProgramState.h"
#include "documents/DocumentRates.h"
#include "documents/retail/RetailSale.h"
#include "documents/retail/ui/TDMaloProdej.h"
#include "platform/db/Dataset.h"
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

void BM_TillLine(benchmark::State& state) {
    db::Database& d = largefirm::database();
    SilentDialogs dialogs;
    const int before = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        db::Transaction tx(d);
        tx.start();
        RetailSale sale(d, tx, dialogs, saleEnv());
        sale.begin();
        TDMaloProdej till(d, tx, sale);
        int wanted = before;
        till.lineEditor = [&](db::Dataset& line) {
            if (wanted-- <= 0) return false;
            fillLine(line);
            return true;
        };
        till.BDalsiClick();
        wanted = 1;
        state.ResumeTiming();
        till.BDalsiClick();
        state.PauseTiming();
        till.reject();
        if (tx.isActive()) tx.rollback();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TillLine)->Arg(0)->Arg(49)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Akt_program.sklad = QStringLiteral("0");
    SilentDialogs dialogs;
    DialogService::setInstance(&dialogs);
    return bench::runWithRatios(argc, argv,
                                {{"BM_TillLine/49", "BM_TillLine/0", 2.0, true,
                                  "the 50th line of a receipt against the first"}});
}
