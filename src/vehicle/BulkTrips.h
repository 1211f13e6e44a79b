#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "platform/decimal/Decimal.h"
#include "vehicle/TripLog.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// The parameters of regular trips as typed in the bulk dialog.
struct BulkTripParams {
    QString car, route, ucel, popis, customer;
    QString kmFrom, kmTo, kmsFrom, kmsTo, cas;
};

// Regular trips written in one go: the parameters filled from a usual route, the days a car
// already drives that route, and one trip per picked day with kilometres and time varied at
// random, each starting at the car's previous odometer reading, with the sums of its day.
class BulkTrips {
public:
    BulkTrips(db::Database& database, db::Transaction& tx);

    // The route's description, purpose, kilometres, time and customer; false (nothing
    // filled) when there is no such route.
    bool fillFromRoute(BulkTripParams& params);
    // Empty when every number field reads as a number (an empty field is 0), else the message
    // naming the first that does not.
    static QString check(const BulkTripParams& params);

    // Days on which the car has a trip of the route, and days with any trip of the car.
    QList<QDate> routeDays(const QString& car, const QString& route);
    QList<QDate> tripDays(const QString& car);

    // Writes a trip on each day that has no trip of this car and route yet, in date order, and
    // deletes the car's trips of the route on `unmarked` days; the sums of every touched day
    // are rebuilt. One savepoint in the caller's transaction; the number of trips written.
    // Throws std::invalid_argument when check() fails.
    int write(const QList<QDate>& days, const QList<QDate>& unmarked,
              const BulkTripParams& params, const TripLog::Draw& draw);

    // The car's trips from a week before to a week after the day (for the overview) and the
    // kilometres of that day alone, with one decimal and "." as the point.
    static QString overviewSql();
    QString daySumText(const QString& car, const QDate& day);

private:
    db::Database& db_;
    db::Transaction& tx_;
};
