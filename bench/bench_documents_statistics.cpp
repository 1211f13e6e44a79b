// The statistics recount of the invoice list ("Přepočítej zboží") over the large firm, whose
// delivery notes are made from its invoices: the documents walked one by one with their
// statements and commits, against the three set-based statements per batch of numbers.
// Both write the same columns.
#include <QStringList>

#include <benchmark/benchmark.h>

#include "LargeFirm.h"
#include "Ratios.h"
#include "core/text/Strings.h"
#include "documents/DocumentKinds.h"
#include "documents/statistics/DocumentStatistics.h"
#include "documents/statistics/NamedValues.h"
#include "platform/dialogs/DialogService.h"

namespace {

// The one cost centre every statement below binds as :C; invoices() names the same centre in its
// own SQL text.
const QString kCentre = QStringLiteral("001");

// Answers every message with Ok, so the set-based recount never stops on a question and is timed
// without a user.
class SilentDialogs : public DialogService {
public:
    DialogButton message(DialogType, const QString&, DialogButtons, DialogButton) override {
        return DialogButton::Ok;
    }
};

// Gives the first count invoice numbers of the centre in text order, trimmed of padding, or fewer
// if the series is shorter; it is called before the timed loop so the list stays out of the
// measurement.
QStringList invoices(db::Database& d, int count) {
    db::Transaction tx(d);
    tx.start();
    db::Query q(d, tx);
    q.setSql(QStringLiteral("select first %1 CISLO_DOKLADU from DOKLADY where STRED = '001' "
                            "and DOKLAD_TYP = 'VFA' order by CISLO_DOKLADU")
                 .arg(count));
    q.execute();
    QStringList out;
    while (q.next()) out << q.value(0).trimmed();
    return out;
}

// One document's lines summed into named values, as the per-document object does.
NamedValues lineStats(db::Database& d, db::Transaction& tx, const QString& kind,
                      const QString& number, std::vector<std::pair<int, QString>>* goods) {
    db::Query q(d, tx);
    q.setSql(
        QStringLiteral("select * from POHYB where STRED = :C and DOKLAD_TYP = :K and "
                       "CISLO_DOKLADU = :N order by PORADI"));
    q.setParams({{QStringLiteral("C"), kCentre},
                 {QStringLiteral("K"), kind},
                 {QStringLiteral("N"), number}});
    q.execute();
    NamedValues v;
    // Example: a Z line of KS 2, JEDN_CENA 10, JEDN_CENA_SKLAD 7 and item ZB1 adds 14 to
    // sklad_cena_celkem and sklad_cena_celkem_jenZ, 20 to cena_celkem_jenZ, 2 to id_ks_ZB1 and 14
    // to id_celkem_sklad_cena_ZB1.
    while (q.next()) {
        const Decimal ks = q.value(QStringLiteral("KS")).toDecimal();
        const Decimal sale = ks * q.value(QStringLiteral("JEDN_CENA")).toDecimal();
        const Decimal stock = ks * q.value(QStringLiteral("JEDN_CENA_SKLAD")).toDecimal();
        const QString type = q.value(QStringLiteral("TYP_POLOZKY")).trimmed();
        const QString item = q.value(QStringLiteral("ID_CENIK")).trimmed();
        v.PrictiHodnotu(QStringLiteral("sklad_cena_celkem"), stock);
        if (type == u"Z") {
            v.PrictiHodnotu(QStringLiteral("cena_celkem_jenZ"), sale);
            v.PrictiHodnotu(QStringLiteral("sklad_cena_celkem_jenZ"), stock);
            // Only goods lines are listed, with their PORADI, so the average stock price can later
            // be written back to exactly those lines.
            if (goods) goods->emplace_back(q.value(QStringLiteral("PORADI")).toInt(), item);
        } else if (type == u"D" || type == u"S") {
            // The type letter completes the name, giving cena_celkem_jenD or cena_celkem_jenS.
            v.PrictiHodnotu(QStringLiteral("cena_celkem_jen") + type, sale);
        } else if (type == u"R" || type == u"A") {
            v.PrictiHodnotu(QStringLiteral("cena_celkem_jenR"), sale);
        } else {
            v.PrictiHodnotu(QStringLiteral("cena_celkem_jenO"), sale);
        }
        // Every line, whatever its type, adds into the per-item keys, so lines of the same item
        // accumulate under one name.
        v.PrictiHodnotu(QStringLiteral("id_ks_") + item, ks);
        v.PrictiHodnotu(QStringLiteral("id_celkem_sklad_cena_") + item, stock);
    }
    return v;
}

// Binds the named values and runs the statement; no rows are read, so it serves updates.
void exec(db::Database& d, db::Transaction& tx, const QString& sql,
          std::initializer_list<std::pair<QString, db::Value>> values) {
    db::Query q(d, tx);
    q.setSql(sql);
    q.setParams(values);
    q.execute();
}

// A zero base gives an empty Decimal instead of a division; margin 30 over base 120 gives 25.
Decimal percent(Decimal margin, Decimal base) {
    return base.isZero() ? Decimal() : margin * Decimal(100) / base;
}

// Clears, writes the own sums, then (for the stock side) the combined sums of one document.
void writeOwn(db::Database& d, db::Transaction& tx, const QString& kind, const QString& number,
              const NamedValues& v) {
    auto n = [&](const char* name) { return v.HodnotaCislo(QString::fromLatin1(name)); };
    const QString where =
        QStringLiteral(" where STRED = :C and DOKLAD_TYP = :K and CISLO_DOKLADU = :N");
    exec(d, tx, QStringLiteral("select * from DOKLADY") + where,
         {{QStringLiteral("C"), kCentre},
          {QStringLiteral("K"), kind},
          {QStringLiteral("N"), number}});
    // All statistic columns are nulled first, so columns that only writeStockSide sets hold no
    // earlier value between the two writes.
    exec(d, tx,
         QStringLiteral("update DOKLADY set DOKLAD_ZBOZI = null, DOKLAD_DOPRAVA = null, "
                        "DOKLAD_OSTATNI = null, DOKLAD_SLUZBY = null, STAT_ZBOZI_1 = null, "
                        "STAT_SLUZBY_1 = null, STAT_DOPRAVA_1 = null, STAT_OSTATNI_1 = null, "
                        "STAT_ZBOZI_0 = null, STAT_DOPRAVA_0 = null, ROZDIL_DOKLAD_SKLAD = null, "
                        "MARZE_KC_ZBOZI = null, MARZE_PROC_ZBOZI = null, MARZE_KC_VSE = null, "
                        "MARZE_PROC_VSE = null, SKLAD_ZBOZI = null, SKLAD_ZBOZI0 = null") +
             where,
         {{QStringLiteral("C"), kCentre},
          {QStringLiteral("K"), kind},
          {QStringLiteral("N"), number}});
    // ROZDIL_DOKLAD_SKLAD gets the goods sale total for now; writeStockSide replaces it with
    // DOKLAD_ZBOZI minus the goods stock total. R and A lines land in DOKLAD_POPLATKY.
    exec(d, tx,
         QStringLiteral("update DOKLADY set DOKLAD_ZBOZI = :Z, DOKLAD_DOPRAVA = :D, "
                        "DOKLAD_OSTATNI = :O, DOKLAD_SLUZBY = :S, DOKLAD_POPLATKY = :F, "
                        "ROZDIL_DOKLAD_SKLAD = :Z") +
             where,
         {{QStringLiteral("C"), kCentre},
          {QStringLiteral("K"), kind},
          {QStringLiteral("N"), number},
          {QStringLiteral("Z"), n("cena_celkem_jenZ")},
          {QStringLiteral("D"), n("cena_celkem_jenD")},
          {QStringLiteral("O"), n("cena_celkem_jenO")},
          {QStringLiteral("S"), n("cena_celkem_jenS")},
          {QStringLiteral("F"), n("cena_celkem_jenR")}});
    // Each document's write is committed with the transaction kept open, which is the per-document
    // commit this form is measured with.
    tx.commitRetaining();
}

void writeStockSide(db::Database& d, db::Transaction& tx, const QString& kind,
                    const QString& number, const NamedValues& v) {
    auto n = [&](const char* name) { return v.HodnotaCislo(QString::fromLatin1(name)); };
    // Example: goods sold for 120 at a stock value of 100 with 10 of D lines give margin 20 and
    // all 30; P is then 20 × 100 / 100 = 20.
    const Decimal margin = n("cena_celkem_jenZ") - n("sklad_cena_celkem_jenZ");
    const Decimal all = margin + n("cena_celkem_jenD") + n("cena_celkem_jenO") +
                        n("cena_celkem_jenS") + n("cena_celkem_jenR");
    exec(d, tx,
         QStringLiteral("update DOKLADY set STAT_ZBOZI_1 = :CZ, SKLAD_ZBOZI = :CZ, "
                        "STAT_ZBOZI_0 = :SZ, SKLAD_ZBOZI0 = :SZ, MARZE_KC_ZBOZI = :M, "
                        "MARZE_KC_VSE = :MV, MARZE_PROC_ZBOZI = :P, MARZE_PROC_VSE = :PV, "
                        "ROZDIL_DOKLAD_SKLAD = DOKLAD_ZBOZI - :CZ "
                        "where STRED = :C and DOKLAD_TYP = :K and CISLO_DOKLADU = :N"),
         {{QStringLiteral("C"), kCentre},
          {QStringLiteral("K"), kind},
          {QStringLiteral("N"), number},
          {QStringLiteral("CZ"), n("cena_celkem_jenZ")},
          {QStringLiteral("SZ"), n("sklad_cena_celkem_jenZ")},
          {QStringLiteral("M"), margin},
          {QStringLiteral("MV"), all},
          {QStringLiteral("P"), percent(margin, n("sklad_cena_celkem_jenZ")).rounded(4)},
          {QStringLiteral("PV"), percent(all, n("sklad_cena_celkem")).rounded(4)}});
    tx.commitRetaining();
}

// The documents one by one: own sums, each linked delivery note recounted and summed, the
// average stock price written line by line, the combined sums.
void recountOneByOne(db::Database& d, db::Transaction& tx, const QStringList& numbers) {
    for (const QString& number : numbers) {
        std::vector<std::pair<int, QString>> goods;
        NamedValues own = lineStats(d, tx, QStringLiteral("VFA"), number, &goods);
        writeOwn(d, tx, QStringLiteral("VFA"), number, own);
        // Delivery notes whose DOKLAD column holds this invoice's reference are its linked notes,
        // read in number order.
        db::Query links(d, tx);
        links.setSql(
            QStringLiteral("select CISLO_DOKLADU from DOKLADY d where d.STRED = :C and "
                           "d.DOKLAD = :R and d.DOKLAD_TYP = 'DL' order by d.CISLO_DOKLADU"));
        links.setParams({{QStringLiteral("C"), kCentre},
                         {QStringLiteral("R"), DocumentReference(QStringLiteral("VFA"), number)}});
        links.execute();
        QStringList linked;
        while (links.next()) linked << links.value(0).toString();
        // The invoice's own stock and goods sums and all its per-item keys are dropped (the %
        // masks cover every item), so what follows holds only the linked notes' totals.
        for (const QString& mask :
             {u"id_ks_%"_qs, u"id_celkem_sklad_cena_%"_qs, u"sklad_cena_celkem"_qs,
              u"sklad_cena_celkem_jenZ"_qs, u"cena_celkem_jenZ"_qs})
            own.SmazHodnoty(mask);
        // Each linked note is recounted whole, own and stock side, and its sums are then added
        // into the invoice's.
        for (const QString& dl : linked) {
            const NamedValues v = lineStats(d, tx, QStringLiteral("DL"), dl, nullptr);
            writeOwn(d, tx, QStringLiteral("DL"), dl, v);
            writeStockSide(d, tx, QStringLiteral("DL"), dl, v);
            for (const QString& mask :
                 {u"sklad_cena_celkem"_qs, u"sklad_cena_celkem_jenZ"_qs, u"cena_celkem_jenZ"_qs,
                  u"id_ks_%"_qs, u"id_celkem_sklad_cena_%"_qs})
                own.PrictiHodnoty(mask, v);
        }
        // Example: notes with 3 and 2 of an item at stock totals 21 and 16 give 37 / 5 = 7.4 for
        // each goods line of that item; a quantity below the smallest raw step gives 0 instead of
        // a division.
        for (const auto& [poradi, item] : goods) {
            const Decimal q = own.HodnotaCislo(QStringLiteral("id_ks_") + item);
            const Decimal price =
                q.abs() < Decimal::fromRaw(1)
                    ? Decimal()
                    : own.HodnotaCislo(QStringLiteral("id_celkem_sklad_cena_") + item) / q;
            exec(d, tx,
                 QStringLiteral("update POHYB set JEDN_CENA_SKLAD = :P where STRED = :C and "
                                "DOKLAD_TYP = 'VFA' and CISLO_DOKLADU = :N and PORADI = :O"),
                 {{QStringLiteral("P"), price.rounded(4)},
                  {QStringLiteral("C"), kCentre},
                  {QStringLiteral("N"), number},
                  {QStringLiteral("O"), poradi}});
        }
        // The invoice's stock side is written last, from the sums gathered over its delivery
        // notes.
        writeStockSide(d, tx, QStringLiteral("VFA"), number, own);
    }
}

// All invoices are recounted in one transaction committed at the end; one iteration per size
// suffices since a run takes seconds. The counter gives how many invoices were actually found.
void BM_StatisticsOneByOne(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const QStringList numbers = invoices(d, int(state.range(0)));
    for (auto _ : state) {
        db::Transaction tx(d);
        tx.start();
        recountOneByOne(d, tx, numbers);
        tx.commit();
    }
    state.counters["invoices"] = double(numbers.size());
}
BENCHMARK(BM_StatisticsOneByOne)->Arg(1'000)->Arg(10'000)->Iterations(1)->Unit(benchmark::kSecond);

// The same numbers go through DocumentStatistics in one call, with messages answered by
// SilentDialogs, so both forms write the same documents.
void BM_StatisticsSetBased(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const QStringList numbers = invoices(d, int(state.range(0)));
    SilentDialogs dialogs;
    for (auto _ : state) {
        db::Transaction tx(d);
        tx.start();
        DocumentStatistics(d, tx, dialogs, kCentre).recount(QStringLiteral("VFA"), numbers);
        tx.commit();
    }
    state.counters["invoices"] = double(numbers.size());
}
BENCHMARK(BM_StatisticsSetBased)->Arg(1'000)->Arg(10'000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

// Each ratio sets the one-by-one time against the set-based time at the same number of invoices.
int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_StatisticsOneByOne/1000", "BM_StatisticsSetBased/1000", 0, false,
          "one by one against set-based, 1,000 documents"},
         {"BM_StatisticsOneByOne/10000", "BM_StatisticsSetBased/10000", 0, false,
          "one by one against set-based, 10,000 documents"}});
}
