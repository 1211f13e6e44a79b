#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "platform/decimal/Decimal.h"

namespace db {
class Database;
class Dataset;
class Transaction;
}  // namespace db

// The rules of the vehicle log (table JIZDY): one sum row per day totalling the trips of
// every car, trips saved, moved and deleted together with the sums of their days, the
// odometer proposal, the random kilometres of a usual route and the monthly tables of a car.
// Every change is one unit of work under a savepoint in the caller's transaction, which the
// caller commits; a failure takes the whole change back.
class TripLog {
public:
    // A random whole number from lo up to but excluding hiExclusive (lo when they are equal).
    using Draw = std::function<int(int lo, int hiExclusive)>;
    // The columns a bulk change sets; the others stay.
    struct BulkChange {
        std::optional<QString> car, customer, ucel, popis;
        bool any() const { return car || customer || ucel || popis; }
    };

    TripLog(db::Database& database, db::Transaction& tx);

    // "Po" ... "Ne", Monday to Sunday.
    static QString dayOfWeek(const QDate& date);
    // "Součet za den <km> km".
    static QString sumCaption(Decimal km);
    // The kilometres of a usual route's range: at most 15 % above the lower bound.
    static int randomKm(Decimal low, Decimal high, const Draw& draw);
    // The draw seeded from the clock.
    static Draw clockDraw();
    // The days sorted, without duplicates and invalid dates.
    static QList<QDate> sortedDays(QList<QDate> days);

    // Deletes the day's sum row and writes it again from the day's trips; the new row's AIC.
    // Holds the day's key (lockDays) first, so another workstation rebuilding the same day
    // waits until this transaction ends and then counts this one's trips too.
    int rebuildDaySum(const QDate& day);
    // rebuildDaySum for several days at once: their keys in one statement, their sum rows
    // deleted by one and written again by one grouped insert (per year's span of days).
    void rebuildSums(const QList<QDate>& days);
    // Takes the keys of the days first..last in the caller's transaction: a row of ZAMEK per
    // day, written and deleted again at once, which keeps the key busy for every other
    // transaction until this one commits or rolls back (nothing is left behind either way).
    // Waits while another transaction holds one of the keys, up to waitMs, then throws its
    // conflict.
    void lockDays(const QDate& first, const QDate& last);
    // The same for the listed days only (the days between stay free).
    void lockDays(const QList<QDate>& days);
    // How long lockDays waits for another workstation (5 s unless changed).
    void setLockWait(int ms) { lockWaitMs_ = ms; }
    // Posts an edited or new trip and rebuilds the sums of its day and of the day it had
    // (oldDay, invalid for a new trip); on failure the row is back in its editing state.
    void saveTrip(db::Dataset& row, const QDate& oldDay);
    // Moves trips by a number of days (weekday follows) and rebuilds the sums of both days.
    void moveTrips(const QList<int>& aics, int days);
    // Deletes trips (sum rows stay) and rebuilds the sums of their days; the last day.
    QDate deleteTrips(const QList<int>& aics);
    // Sets the changed columns on the trips among `aics` (sum rows stay as they are; the day
    // sums do not depend on these columns). The number of trips changed.
    int changeTrips(const QList<int>& aics, const BulkChange& change);
    // Every trip marked "F" with its weekday, and one sum row for each day of the year (the
    // sum rows of other years stay).
    void rebuildAllSums(int year);
    // The odometer at the end of the car's last trip before (day, order, aic), if any.
    std::optional<Decimal> previousEnd(const QString& car, const QDate& day, int order, int aic);
    // The monthly tables of one car.
    QStringList monthlyTables(const QString& car, const QString& firm);
    // AIC of the day's sum row, 0 when there is none.
    int sumRowOf(const QDate& day);

private:
    // The keys of the sorted days (at most a year's span) in one statement.
    void lockKeys(const QList<QDate>& days);
    // Deletes the sum rows of the sorted days (at most a year's span) and writes them again,
    // one per day, by one grouped insert (and one for days without trips): caption, whole
    // numbers (halves to even), weekday.
    void writeSums(const QList<QDate>& days);
    // The day of a trip (not a sum row), nothing when there is no such trip.
    std::optional<QDate> tripDay(int aic);
    // Rebuilds the sums of the days (rebuildSums); the last day, invalid when there is none.
    QDate rebuildDaySums(const QSet<QDate>& days);
    db::Database& db_;
    db::Transaction& tx_;
    int lockWaitMs_ = 5000;
};
