/*
 * Writes regular trips of one car on chosen days into JIZDY. fillFromRoute copies a stored route
 * into the parameters, and check validates them. write deletes the route's trips on unmarked days
 * and inserts one trip per new day with random kilometres and minutes. It chains each new trip's
 * odometer start to the reading before it and rebuilds the touched days' sums, all inside a
 * retried savepoint. Every query leaves out sum rows through kTrip.
 */
#include "vehicle/BulkTrips.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>
#include <stdexcept>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"

namespace {

// "is distinct from" also counts rows whose SOUCTOVY_RADEK is null as trips and leaves out only
// the 'T' sum rows.
const QString kTrip = QStringLiteral("SOUCTOVY_RADEK is distinct from 'T'");

Decimal number(const QString& text) {
    // An empty or unreadable text counts as zero (a default Decimal).
    return text.trimmed().isEmpty() ? Decimal() : Decimal::parse(text).value_or(Decimal());
}

QString text(const db::Value& v) {
    // A null column becomes an empty text, which number() later reads as zero.
    return v.isNull() ? QString() : v.toDecimal().toString(-1);
}

}  // namespace

BulkTrips::BulkTrips(db::Database& database, db::Transaction& tx) : db_(database), tx_(tx) {}

bool BulkTrips::fillFromRoute(BulkTripParams& p) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select POPIS, UCEL, KM_1, KM_2, KMS_1, KMS_2, CAS, ZAKAZNIK_ID "
                            "from OBV_TRASY where ID = :ID"));
    q.setParam(QStringLiteral("ID"), p.route.trimmed());
    q.execute();
    // The parameters stay untouched when no route has this ID.
    if (!q.next()) return false;
    p.popis = q.value(0).trimmed();
    p.ucel = q.value(1).trimmed();
    p.kmFrom = text(q.value(2));
    p.kmTo = text(q.value(3));
    p.kmsFrom = text(q.value(4));
    p.kmsTo = text(q.value(5));
    p.cas = text(q.value(6));
    p.customer = q.value(7).trimmed();
    return true;
}

QString BulkTrips::check(const BulkTripParams& p) {
    // Each pair carries the field's label so the message can name it; the labels are UTF-8
    // literals.
    const std::pair<const char*, const QString*> fields[] = {
        {"km od", &p.kmFrom}, {"km do", &p.kmTo},       {"soukromé od", &p.kmsFrom},
        {"soukromé do", &p.kmsTo}, {"čas (min)", &p.cas}};
    for (const auto& [label, value] : fields)
        if (!value->trimmed().isEmpty() && !Decimal::parse(*value))
            return QStringLiteral("\"%1\" v poli %2 není číslo.")
                .arg(value->trimmed(), QString::fromUtf8(label));
    // The car is checked after the numbers, so a bad number is reported first.
    if (p.car.trimmed().isEmpty()) return QStringLiteral("Zadejte SPZ auta.");
    return {};
}

QList<QDate> BulkTrips::routeDays(const QString& car, const QString& route) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select distinct DATUM from JIZDY where AUTO_SPZ = :C and ID = :R "
                            "and ") + kTrip + QStringLiteral(" order by DATUM"));
    q.setParams({{QStringLiteral("C"), car.trimmed()}, {QStringLiteral("R"), route.trimmed()}});
    q.execute();
    QList<QDate> days;
    while (q.next()) days << q.value(0).toDate();
    return days;
}

QList<QDate> BulkTrips::tripDays(const QString& car) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select distinct DATUM from JIZDY where AUTO_SPZ = :C and ") + kTrip +
             QStringLiteral(" order by DATUM"));
    q.setParam(QStringLiteral("C"), car.trimmed());
    q.execute();
    QList<QDate> days;
    while (q.next()) days << q.value(0).toDate();
    return days;
}

namespace {

// A trip of the car in the order of the log (day, order, key; an order left empty first).
struct Reading {
    QDate day;
    std::optional<int> order;
    int aic = 0;
    std::optional<Decimal> end;
    bool written = false;
};

bool before(const Reading& a, const Reading& b) {
    if (a.day != b.day) return a.day < b.day;
    // An empty order sorts before any set order, and two set orders sort by value. Example: on one
    // day, (none) comes before order 1, which comes before order 2. Equal orders fall back to the
    // AIC.
    if (a.order != b.order) return !a.order || (b.order && *a.order < *b.order);
    return a.aic < b.aic;
}

// The car's trips from the first day to the last as readings.
std::vector<Reading> readingsOf(db::Database& database, db::Transaction& tx, const QString& car,
                                const QDate& first, const QDate& last) {
    std::vector<Reading> readings;
    db::Query q(database, tx);
    q.setSql(QStringLiteral("select DATUM, PORADI, AIC, KONC_STAV from JIZDY where "
                            "AUTO_SPZ = :C and DATUM between :A and :B and ") + kTrip);
    q.setParams({{QStringLiteral("C"), car},
                 {QStringLiteral("A"), first},
                 {QStringLiteral("B"), last}});
    q.execute();
    while (q.next()) {
        Reading r;
        r.day = q.value(0).toDate();
        // A null PORADI stays an empty optional, which sorts first within its day.
        if (!q.value(1).isNull()) r.order = int(q.value(1).toInt());
        r.aic = int(q.value(2).toInt());
        if (!q.value(3).isNull()) r.end = q.value(3).toDecimal();
        readings.push_back(r);
    }
    return readings;
}

// The end of the reading before readings[j] as previousEnd finds it (a trip of the same day
// without an order does not count); `earlier` when there is none among the readings.
std::optional<Decimal> endBefore(const std::vector<Reading>& readings, size_t j,
                                 const std::optional<Decimal>& earlier) {
    // Walks back from j-1 to 0; the "k-- > 0" test stops after index 0 without wrapping the
    // unsigned index.
    for (size_t k = j; k-- > 0;) {
        // Same-day readings without an order are skipped, while a reading of an earlier day counts
        // either way.
        if (readings[k].day == readings[j].day && !readings[k].order) continue;
        // The found reading's end may itself be empty (a null KONC_STAV); it is returned as is and
        // read as zero by the caller.
        return readings[k].end;
    }
    return earlier;
}

}  // namespace

int BulkTrips::write(const QList<QDate>& days, const QList<QDate>& unmarked,
                     const BulkTripParams& p, const TripLog::Draw& draw) {
    // Validation comes before any database work, and the message becomes the exception text.
    if (const QString problem = check(p); !problem.isEmpty())
        throw std::invalid_argument(problem.toStdString());
    const QString car = p.car.trimmed(), route = p.route.trimmed();
    // Sorted days make toWrite ordered, so its first and last days bound the range of readings.
    const QList<QDate> sorted = TripLog::sortedDays(days);
    const Decimal kmFrom = number(p.kmFrom), kmTo = number(p.kmTo), kmsFrom = number(p.kmsFrom),
                  kmsTo = number(p.kmsTo);
    // The time is truncated to whole minutes.
    const int cas = int(number(p.cas).toInt());
    int written = 0;
    // On a conflict the body can run again, so written and the local lists start afresh on each
    // run.
    db::Savepoint::retryOnConflict(db_, tx_, QStringLiteral("BULK_TRIPS"), [&] {
        written = 0;
        TripLog log(db_, tx_);
        QList<QDate> touched;
        if (!unmarked.isEmpty()) {
            db::Query del(db_, tx_);
            del.setSql(QStringLiteral("delete from JIZDY where AUTO_SPZ = :C and ID = :R and "
                                      "DATUM = :D and ") + kTrip);
            // Every unmarked day joins touched, even when it had no trip to delete.
            for (const QDate& day : unmarked) {
                del.setParams({{QStringLiteral("C"), car}, {QStringLiteral("R"), route},
                               {QStringLiteral("D"), day}});
                del.execute();
                touched << day;
            }
        }
        // A day that already holds this route's trip is not written twice.
        const QList<QDate> routeList = routeDays(car, route);
        const QSet<QDate> existing(routeList.begin(), routeList.end());
        QList<QDate> toWrite;
        for (const QDate& day : sorted)
            if (!existing.contains(day)) toWrite << day;
        if (!toWrite.isEmpty()) {
            const int n = int(toWrite.size());
            // The returned value is taken as the last of n reserved values. For example, 103 with
            // n = 3 gives the AICs 101, 102 and 103.
            const int firstAic = int(db_.nextGeneratorValue(QStringLiteral("GEN_JIZDY_AIC"), n)) - n + 1;
            // The car's readings from the first written day to the last, and the new trips
            // among them; each new trip starts at the end of the reading before it, as
            // previousEnd finds it (a trip of the same day without an order does not count).
            std::vector<Reading> readings =
                readingsOf(db_, tx_, car, toWrite.first(), toWrite.last());
            for (int i = 0; i < n; ++i)
                readings.push_back({toWrite[i], 1, firstAic + i, std::nullopt, true});
            std::sort(readings.begin(), readings.end(), before);
            // Asked with the smallest order and key, it stands in for the reading before
            // everything on the first written day; endBefore falls back to it.
            const std::optional<Decimal> earlier =
                log.previousEnd(car, toWrite.first(), std::numeric_limits<int>::min(),
                                std::numeric_limits<int>::min());

            db::Query ins(db_, tx_);
            ins.setSql(QStringLiteral(
                "insert into JIZDY (AIC, AUTO_SPZ, DATUM, DOV, PORADI, ID, ZAKAZNIK_ID, POPIS, UCEL, "
                "KM, KMS, CAS, POC_STAV, KONC_STAV, SOUCTOVY_RADEK) values (:AIC, :C, :D, :DOV, 1, "
                ":R, :Z, :POPIS, :UCEL, :KM, :KMS, :CAS, :POC, :KONC, 'F')"));
            // Going in log order lets each new trip's end feed the next one's start. Example: an
            // earlier end of 1000 with km 20 and kms 5 gives 1000 to 1025, and the next written
            // day starts at 1025.
            for (size_t j = 0; j < readings.size(); ++j) {
                Reading& r = readings[j];
                if (!r.written) continue;
                // With no end before it at all, the trip starts at zero.
                const Decimal start = endBefore(readings, j, earlier).value_or(Decimal());
                const int km = TripLog::randomKm(kmFrom, kmTo, draw);
                const int kms = TripLog::randomKm(kmsFrom, kmsTo, draw);
                // The time is shifted by draw(0, 30) - 15 and clamped at 0. For example, cas 40
                // with a draw of 5 gives 30 minutes.
                const int minutes = std::max(0, cas + draw(0, 30) - 15);
                // Storing the end in the reading makes it the start that endBefore finds for later
                // readings.
                r.end = start + Decimal(km + kms);
                ins.setParams({{QStringLiteral("AIC"), r.aic},
                               {QStringLiteral("C"), car},
                               {QStringLiteral("D"), r.day},
                               {QStringLiteral("DOV"), TripLog::dayOfWeek(r.day)},
                               {QStringLiteral("R"), route},
                               {QStringLiteral("Z"), p.customer.trimmed()},
                               {QStringLiteral("POPIS"), p.popis},
                               {QStringLiteral("UCEL"), p.ucel},
                               {QStringLiteral("KM"), km},
                               {QStringLiteral("KMS"), kms},
                               {QStringLiteral("CAS"), minutes},
                               {QStringLiteral("POC"), start},
                               {QStringLiteral("KONC"), *r.end}});
                ins.execute();
                ++written;
            }
            // Written days join the deleted ones, so the sums of both are rebuilt.
            touched << toWrite;
        }
        // Runs even when touched is empty.
        log.rebuildSums(touched);
    });
    return written;
}

QString BulkTrips::overviewSql() {
    // The caller binds :C, :D1 and :D2.
    return QStringLiteral("select * from JIZDY where AUTO_SPZ = :C and DATUM >= :D1 and "
                          "DATUM <= :D2 and ") + kTrip + QStringLiteral(" order by DATUM, PORADI");
}

QString BulkTrips::daySumText(const QString& car, const QDate& day) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select coalesce(sum(KM), 0) from JIZDY where AUTO_SPZ = :C and "
                            "DATUM = :D and ") + kTrip);
    q.setParams({{QStringLiteral("C"), car.trimmed()}, {QStringLiteral("D"), day}});
    q.execute();
    // coalesce makes the single row always hold a number, so a day without trips reads "0.0".
    q.next();
    return q.value(0).toDecimal().toString(1, u'.');
}
