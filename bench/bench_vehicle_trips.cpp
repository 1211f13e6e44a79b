// The vehicle log on the large firm (20 cars, 50,000 trips of 2025 with their weekdays, every
// tenth without its mark as older versions left it, no sum rows):
//  - "Vygenerovat" (TripLog::rebuildAllSums: the year's day keys in one statement, one update
//    of the trips whose mark or weekday is not right yet, one delete of the year's sum rows
//    and one grouped insert of them) beside two per-row ways: one prepared update by key per
//    trip, then a sum query and an insert per day; and the list window's own way through its
//    dataset (every row edited and posted with its modify and refresh statements, then each
//    day's trips read and a sum row appended). The rows left are compared (counts, sums, a
//    hash of each sum row's date, caption, numbers and weekday);
//  - the bulk writing of 250 days (BulkTrips::write: one prepared insert, the odometer chained
//    in memory from the car's readings, day keys, deletion and grouped insert of the sums in
//    one statement each) beside 250 bare inserts and one grouped insert of their days' sums.
// Each run works in a transaction that is rolled back outside the measured time; the ratios
// are printed at the end with their goals (Ratios.h). The engine is embedded: the per-row way pays no network round trip
// per statement here, so the ratio is the one of the work the server does.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <cstdio>
#include <map>
#include <vector>

#include "LargeFirm.h"
#include "Ratios.h"
#include "platform/db/Dataset.h"
#include "platform/db/UpdateSql.h"
#include "vehicle/BulkTrips.h"
#include "vehicle/TripLog.h"

namespace {

constexpr int kYear = 2025;
constexpr int kBulkDays = 250;

// The rows left behind, by benchmark.
std::map<std::string, QString> rowsLeft;

QString sumRows(db::Database& d, db::Transaction& tx) {
    db::Query q(d, tx);
    q.setSql(QStringLiteral(
        "select count(*), sum(KM), sum(KMS), sum(CAS), list(distinct DOV), "
        "sum(mod(hash(DATUM || '|' || POPIS || '|' || KM || '|' || KMS || '|' || CAS || '|' || "
        "DOV || '|' || AUTO_SPZ || '|' || PORADI), 1000000007)), "
        "(select count(*) from JIZDY where SOUCTOVY_RADEK = 'F') from JIZDY where SOUCTOVY_RADEK = 'T'"));
    q.execute();
    q.next();
    QStringList parts;
    for (int i = 0; i < 7; ++i) parts << q.value(i).toString();
    return parts.join(u'|');
}

template <typename Work>
void measure(benchmark::State& state, const char* name, Work&& work) {
    db::Database& d = largefirm::tripsDatabase();
    for (auto _ : state) {
        db::Transaction tx(d);
        tx.start();
        QElapsedTimer t;
        t.start();
        work(d, tx);
        const double s = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        rowsLeft[name] = sumRows(d, tx);
        tx.rollback();
    }
}

void BM_GenerateSumsSetBased(benchmark::State& state) {
    measure(state, "generate", [](db::Database& d, db::Transaction& tx) {
        TripLog(d, tx).rebuildAllSums(kYear);
    });
}

// The per-row way: the sums deleted, each trip read and posted with its weekday and mark,
// then each day's sums read and a sum row inserted with the next key.
void BM_GenerateSumsPerRow(benchmark::State& state) {
    measure(state, "generate per row", [](db::Database& d, db::Transaction& tx) {
        db::Query del(d, tx);
        del.setSql(QStringLiteral("delete from JIZDY where SOUCTOVY_RADEK = 'T'"));
        del.execute();
        std::vector<std::pair<int, QDate>> trips;
        {
            db::Query q(d, tx);
            q.setSql(QStringLiteral("select AIC, DATUM from JIZDY"));
            q.execute();
            while (q.next()) trips.emplace_back(int(q.value(0).toInt()), q.value(1).toDate());
        }
        db::Query post(d, tx);
        post.setSql(QStringLiteral("update JIZDY set DOV = :DOV, SOUCTOVY_RADEK = 'F' where AIC = :A"));
        for (const auto& [aic, day] : trips) {
            post.setParams({{QStringLiteral("DOV"), TripLog::dayOfWeek(day)}, {QStringLiteral("A"), aic}});
            post.execute();
        }
        int next = 0;
        {
            db::Query q(d, tx);
            q.setSql(QStringLiteral("select max(AIC) from JIZDY"));
            q.execute();
            q.next();
            next = int(q.value(0).toInt()) + 1;
        }
        db::Query sums(d, tx);
        sums.setSql(QStringLiteral("select coalesce(sum(KM), 0), coalesce(sum(KMS), 0), "
                                   "coalesce(sum(CAS), 0) from JIZDY where DATUM = :D and "
                                   "SOUCTOVY_RADEK <> 'T'"));
        db::Query ins(d, tx);
        ins.setSql(QStringLiteral(
            "insert into JIZDY (AIC, AUTO_SPZ, DATUM, PORADI, POPIS, SOUCTOVY_RADEK, KM, KMS, CAS, DOV) "
            "values (:AIC, '-', :D, 999, :POPIS, 'T', :KM, :KMS, :CAS, :DOV)"));
        const QDate first(kYear, 1, 1);
        for (int i = 0; i < first.daysInYear(); ++i) {
            const QDate day = first.addDays(i);
            sums.setParam(QStringLiteral("D"), day);
            sums.execute();
            sums.next();
            const Decimal km = sums.value(0).toDecimal(), kms = sums.value(1).toDecimal(),
                          cas = sums.value(2).toDecimal();
            sums.close();
            const auto whole = [](Decimal v) { return v.rounded(0, Rounding::HalfToEven); };
            ins.setParams({{QStringLiteral("AIC"), next++},
                           {QStringLiteral("D"), day},
                           {QStringLiteral("POPIS"), TripLog::sumCaption(km)},
                           {QStringLiteral("KM"), whole(km)},
                           {QStringLiteral("KMS"), whole(kms)},
                           {QStringLiteral("CAS"), whole(cas)},
                           {QStringLiteral("DOV"), TripLog::dayOfWeek(day)}});
            ins.execute();
        }
    });
}

// The list window's own way through its dataset: every row of "select * from
// JIZDY order by DATUM, PORADI" edited and posted (modify and refresh statements), then for
// each day of the year the day's trips read and summed and a sum row appended and posted.
void BM_GenerateSumsDatasetPosts(benchmark::State& state) {
    measure(state, "generate posts", [](db::Database& d, db::Transaction& tx) {
        db::Query del(d, tx);
        del.setSql(QStringLiteral("delete from JIZDY where SOUCTOVY_RADEK = 'T'"));
        del.execute();
        db::Dataset list(d, tx);
        list.setSelectSql(QStringLiteral("select * from JIZDY order by DATUM, PORADI"));
        list.setUpdateSql(db::UpdateSql::forTable(d, QStringLiteral("JIZDY"), {QStringLiteral("AIC")}));
        list.setGenerator(QStringLiteral("AIC"), QStringLiteral("GEN_JIZDY_AIC"), db::KeyFill::OnAppend);
        for (list.open(); !list.eof(); list.next()) {
            list.edit();
            list.setField(QStringLiteral("DOV"), TripLog::dayOfWeek(list.field(QStringLiteral("DATUM")).toDate()));
            list.setField(QStringLiteral("SOUCTOVY_RADEK"), QStringLiteral("F"));
            list.post();
        }
        db::Dataset trips(d, tx);
        trips.setSelectSql(QStringLiteral("select * from JIZDY where DATUM = :D and SOUCTOVY_RADEK <> 'T'"));
        const QDate first(kYear, 1, 1);
        for (int i = 0; i < first.daysInYear(); ++i) {
            const QDate day = first.addDays(i);
            Decimal km, kms, cas;
            trips.setParam(QStringLiteral("D"), day);
            for (trips.open(); !trips.eof(); trips.next()) {
                km += trips.field(QStringLiteral("KM")).toDecimal();
                kms += trips.field(QStringLiteral("KMS")).toDecimal();
                cas += trips.field(QStringLiteral("CAS")).toDecimal();
            }
            trips.close();
            const auto whole = [](Decimal v) { return v.rounded(0, Rounding::HalfToEven); };
            list.append();
            const std::pair<const char*, db::Value> values[] = {
                {"AUTO_SPZ", QStringLiteral("-")}, {"DATUM", day}, {"PORADI", 999},
                {"POPIS", TripLog::sumCaption(km)}, {"SOUCTOVY_RADEK", QStringLiteral("T")},
                {"KM", whole(km)}, {"KMS", whole(kms)}, {"CAS", whole(cas)},
                {"DOV", TripLog::dayOfWeek(day)}};
            for (const auto& [field, value] : values) list.setField(QString::fromLatin1(field), value);
            list.post();
        }
    });
}

BulkTripParams bulkParams() {
    BulkTripParams p;
    p.car = QStringLiteral("BEN0003");
    p.route = QStringLiteral("BULK");
    p.popis = QStringLiteral("Pravidelná cesta");
    p.ucel = QStringLiteral("Servis");
    p.kmFrom = QStringLiteral("100");
    p.kmTo = QStringLiteral("110");
    p.cas = QStringLiteral("60");
    return p;
}

QList<QDate> bulkDays() {
    QList<QDate> days;
    for (int i = 0; i < kBulkDays; ++i) days << QDate(kYear, 1, 1).addDays(i);
    return days;
}

void BM_BulkWrite250Days(benchmark::State& state) {
    const QList<QDate> days = bulkDays();
    const BulkTripParams p = bulkParams();
    const TripLog::Draw lowest = [](int lo, int) { return lo; };
    measure(state, "bulk", [&](db::Database& d, db::Transaction& tx) {
        BulkTrips(d, tx).write(days, {}, p, lowest);
    });
}

// 250 inserts of ready values (odometer chained here) and the days' sums by one grouped insert.
void BM_BulkBareInsertsAndGroupedSums(benchmark::State& state) {
    const QList<QDate> days = bulkDays();
    const BulkTripParams p = bulkParams();
    measure(state, "bulk bare", [&](db::Database& d, db::Transaction& tx) {
        db::Query ins(d, tx);
        ins.setSql(QStringLiteral(
            "insert into JIZDY (AUTO_SPZ, DATUM, DOV, PORADI, ID, POPIS, UCEL, KM, KMS, CAS, "
            "POC_STAV, KONC_STAV, SOUCTOVY_RADEK) values (:C, :D, :DOV, 1, :R, :POPIS, :UCEL, "
            ":KM, 0, :CAS, :POC, :KONC, 'F')"));
        int odometer = 0;
        for (const QDate& day : days) {
            ins.setParams({{QStringLiteral("C"), p.car},
                           {QStringLiteral("D"), day},
                           {QStringLiteral("DOV"), TripLog::dayOfWeek(day)},
                           {QStringLiteral("R"), p.route},
                           {QStringLiteral("POPIS"), p.popis},
                           {QStringLiteral("UCEL"), p.ucel},
                           {QStringLiteral("KM"), 100},
                           {QStringLiteral("CAS"), 45},
                           {QStringLiteral("POC"), odometer},
                           {QStringLiteral("KONC"), odometer + 100}});
            ins.execute();
            odometer += 100;
        }
        const QDate first = days.first(), last = days.last();
        db::Query del(d, tx);
        del.setSql(QStringLiteral("delete from JIZDY where SOUCTOVY_RADEK = 'T' and DATUM between :A and :B"));
        del.setParams({{QStringLiteral("A"), first}, {QStringLiteral("B"), last}});
        del.execute();
        db::Query sums(d, tx);
        sums.setSql(QStringLiteral(
            "insert into JIZDY (AUTO_SPZ, DATUM, PORADI, POPIS, SOUCTOVY_RADEK, KM, KMS, CAS) "
            "select '-', DATUM, 999, 'Součet za den ' || sum(KM) || ' km', 'T', round(sum(KM)), "
            "round(sum(KMS)), round(sum(CAS)) from JIZDY where DATUM between :A and :B and "
            "coalesce(SOUCTOVY_RADEK, 'F') <> 'T' group by DATUM"));
        sums.setParams({{QStringLiteral("A"), first}, {QStringLiteral("B"), last}});
        sums.execute();
    });
}

}  // namespace

BENCHMARK(BM_GenerateSumsSetBased)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_GenerateSumsPerRow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_GenerateSumsDatasetPosts)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_BulkWrite250Days)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_BulkBareInsertsAndGroupedSums)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv) {
    const int rc = bench::runWithRatios(
        argc, argv,
        {{"BM_GenerateSumsPerRow", "BM_GenerateSumsSetBased", 0, false,
          bench::rowWalk("\"Vygenerovat\": per row against set-based")},
         {"BM_GenerateSumsDatasetPosts", "BM_GenerateSumsSetBased", 0, false,
          "\"Vygenerovat\": the list dataset's posts against set-based"},
         {"BM_BulkWrite250Days", "BM_BulkBareInsertsAndGroupedSums", 2.0, true,
          "250 days: BulkTrips::write against bare inserts and grouped sums"}});
    if (rowsLeft.count("generate"))
        for (const char* other : {"generate per row", "generate posts"})
            if (rowsLeft.count(other))
                std::printf("Vygenerovat, %s: the same rows as set-based: %s\n", other,
                            rowsLeft[other] == rowsLeft["generate"] ? "yes" : "NO");
    for (const auto& [name, rows] : rowsLeft) std::printf("  %s rows: %s\n", name.c_str(), qPrintable(rows));
    return rc;
}
