#include "vehicle/BulkTrips.h"

#include <QSet>

#include <algorithm>
#include <stdexcept>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"

namespace {

const QString kTrip = QStringLiteral("coalesce(SOUCTOVY_RADEK, 'F') <> 'T'");

Decimal number(const QString& text) {
    return text.trimmed().isEmpty() ? Decimal() : Decimal::parse(text).value_or(Decimal());
}

QString text(const db::Value& v) {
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
    const std::pair<const char*, const QString*> fields[] = {
        {"km od", &p.kmFrom}, {"km do", &p.kmTo},       {"soukromé od", &p.kmsFrom},
        {"soukromé do", &p.kmsTo}, {"čas (min)", &p.cas}};
    for (const auto& [label, value] : fields)
        if (!value->trimmed().isEmpty() && !Decimal::parse(*value))
            return QStringLiteral("\"%1\" v poli %2 není číslo.")
                .arg(value->trimmed(), QString::fromUtf8(label));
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

int BulkTrips::write(const QList<QDate>& days, const QList<QDate>& unmarked,
                     const BulkTripParams& p, const TripLog::Draw& draw) {
    if (const QString problem = check(p); !problem.isEmpty())
        throw std::invalid_argument(problem.toStdString());
    const QString car = p.car.trimmed(), route = p.route.trimmed();
    QList<QDate> sorted = days;
    std::sort(sorted.begin(), sorted.end());
    int written = 0;
    db::Savepoint::retryOnConflict(db_, tx_, QStringLiteral("BULK_TRIPS"), [&] {
        written = 0;
        TripLog log(db_, tx_);
        QSet<QDate> touched;
        for (const QDate& day : unmarked) {
            db::Query del(db_, tx_);
            del.setSql(QStringLiteral("delete from JIZDY where AUTO_SPZ = :C and ID = :R and "
                                      "DATUM = :D and ") + kTrip);
            del.setParams({{QStringLiteral("C"), car}, {QStringLiteral("R"), route},
                           {QStringLiteral("D"), day}});
            del.execute();
            touched << day;
        }
        const QList<QDate> existing = routeDays(car, route);
        db::Query ins(db_, tx_);
        ins.setSql(QStringLiteral(
            "insert into JIZDY (AIC, AUTO_SPZ, DATUM, DOV, PORADI, ID, ZAKAZNIK_ID, POPIS, UCEL, "
            "KM, KMS, CAS, POC_STAV, KONC_STAV, SOUCTOVY_RADEK) values (:AIC, :C, :D, :DOV, 1, "
            ":R, :Z, :POPIS, :UCEL, :KM, :KMS, :CAS, :POC, :KONC, 'F')"));
        for (const QDate& day : sorted) {
            // A day that already holds this route's trip is not written twice.
            if (existing.contains(day)) continue;
            const int aic = int(db_.nextGeneratorValue(QStringLiteral("GEN_JIZDY_AIC")));
            const int km = TripLog::randomKm(number(p.kmFrom), number(p.kmTo), draw);
            const int kms = TripLog::randomKm(number(p.kmsFrom), number(p.kmsTo), draw);
            const int minutes = std::max(0, int(number(p.cas).toInt()) + draw(0, 30) - 15);
            const Decimal start = log.previousEnd(car, day, 1, aic).value_or(Decimal());
            ins.setParams({{QStringLiteral("AIC"), aic},
                           {QStringLiteral("C"), car},
                           {QStringLiteral("D"), day},
                           {QStringLiteral("DOV"), TripLog::dayOfWeek(day)},
                           {QStringLiteral("R"), route},
                           {QStringLiteral("Z"), p.customer.trimmed()},
                           {QStringLiteral("POPIS"), p.popis},
                           {QStringLiteral("UCEL"), p.ucel},
                           {QStringLiteral("KM"), km},
                           {QStringLiteral("KMS"), kms},
                           {QStringLiteral("CAS"), minutes},
                           {QStringLiteral("POC"), start},
                           {QStringLiteral("KONC"), start + Decimal(km + kms)}});
            ins.execute();
            touched << day;
            ++written;
        }
        QList<QDate> sums(touched.begin(), touched.end());
        std::sort(sums.begin(), sums.end());
        for (const QDate& day : sums) log.rebuildDaySum(day);
    });
    return written;
}

QString BulkTrips::overviewSql() {
    return QStringLiteral("select * from JIZDY where AUTO_SPZ = :C and DATUM >= :D1 and "
                          "DATUM <= :D2 and ") + kTrip + QStringLiteral(" order by DATUM, PORADI");
}

QString BulkTrips::daySumText(const QString& car, const QDate& day) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select coalesce(sum(KM), 0) from JIZDY where AUTO_SPZ = :C and "
                            "DATUM = :D and ") + kTrip);
    q.setParams({{QStringLiteral("C"), car.trimmed()}, {QStringLiteral("D"), day}});
    q.execute();
    q.next();
    return q.value(0).toDecimal().toString(1, u'.');
}
