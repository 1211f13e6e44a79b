/*
 * Maintains the trip table JIZDY together with its per-day sum rows (car "-", PORADI 999,
 * SOUCTOVY_RADEK 'T'), and builds the values and text reports the trip screens need. Each change
 * that can move a trip's day ends by collecting the affected days, sorting them, and cutting them
 * into runs of at most a year. For each run it first takes the day keys (lockKeys), then deletes
 * and reinserts that run's sum rows (writeSums). A set of days reaches the server as a first day,
 * a last day and a character mask, so one statement covers a whole run. Lookups such as tripDay,
 * sumRowOf, previousEnd and monthlyTables run in the same transaction without taking keys.
 */
#include "vehicle/TripLog.h"

#include <QDateTime>
#include <QThread>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <memory>

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"

namespace {

// A trip row: written "F", but rows of older versions may hold NULL.
const QString kTripRow = QStringLiteral("SOUCTOVY_RADEK is distinct from 'T'");

// Right-justified to 12 characters so the monthlyTables columns line up; a longer text is kept
// whole, not cut.
QString amount(Decimal v) { return v.toString(2, u'.').rightJustified(12); }

}  // namespace

TripLog::TripLog(db::Database& database, db::Transaction& tx) : db_(database), tx_(tx) {}

QString TripLog::dayOfWeek(const QDate& date) {
    // Indexed by QDate::dayOfWeek() - 1, since Qt numbers Monday 1 through Sunday 7.
    static const char* const names[] = {"Po", "Út", "St", "Čt", "Pá", "So", "Ne"};
    // An invalid date has dayOfWeek 0, which would index before the array, so it yields an empty
    // text instead.
    if (!date.isValid()) return {};
    return QString::fromUtf8(names[date.dayOfWeek() - 1]);
}

QString TripLog::sumCaption(Decimal km) {
    // The server-side caption in writeSums is built by numberTextSql to read the same, so rows
    // written either way look alike.
    return QStringLiteral("Součet za den ") + km.toString() + QStringLiteral(" km");
}

int TripLog::randomKm(Decimal low, Decimal high, const Draw& draw) {
    Decimal d = high - low;
    // Decimal::fromRaw(150000) is the factor 0.15 in raw millionths, so high only counts up to 15
    // % above low. Example: low 100, high 130 gives d 30, capped to 15, so lo 100, hi 115 and
    // draw(100, 115) picks 100..114.
    const Decimal cap = low * Decimal::fromRaw(150000);
    if (d > cap) d = cap;
    // Both ends are rounded half to even before drawing, so 100.5 gives 100 and 101.5 gives 102.
    const auto lo = int(low.rounded(0, Rounding::HalfToEven).toInt());
    const auto hi = int((low + d).rounded(0, Rounding::HalfToEven).toInt());
    // An empty range, such as low equal to high or a spread under a half (100 to 100.4), returns
    // the lower bound without calling draw.
    if (hi == lo) return lo;
    // A reversed range draws from the upper bound up to the lower.
    return hi > lo ? draw(lo, hi) : draw(hi, lo);
}

// The generator is shared by every copy of the returned lambda through the shared_ptr and lives as
// long as any copy.
TripLog::Draw TripLog::clockDraw() {
    // One generator seeded once, so draws within the same millisecond still differ.
    auto generator =
        std::make_shared<QRandomGenerator>(quint32(QDateTime::currentMSecsSinceEpoch()));
    // bounded(lo, hi) excludes hi, matching Draw's contract; an empty or reversed pair returns lo
    // instead of calling bounded with hi ≤ lo.
    return [generator](int lo, int hi) { return hi > lo ? int(generator->bounded(lo, hi)) : lo; };
}

// lockDays and rebuildSums pass their days through here, so keys are taken in ascending date order
// and no day twice; invalid dates, such as the oldDay of a new trip, drop out.
QList<QDate> TripLog::sortedDays(QList<QDate> days) {
    days.removeIf([](const QDate& d) { return !d.isValid(); });
    std::sort(days.begin(), days.end());
    // std::unique only drops adjacent equal days, which is why the sort comes first.
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

namespace {

// The weekday of a date column as dayOfWeek writes it.
QString weekdaySql(const QString& date) {
    // The server's weekday extract counts Sunday as 0 and Monday as 1, so the decode gives the
    // same text dayOfWeek gives for that date.
    return QStringLiteral("decode(extract(weekday from %1), 1, 'Po', 2, 'Út', 3, 'St', 4, 'Čt', "
                          "5, 'Pá', 6, 'So', 0, 'Ne')").arg(date);
}

// A number rounded to whole, halves to the even neighbour (as Rounding::HalfToEven).
QString wholeSql(const QString& v) {
    // The server's round() sends halves away from zero, so an exact half with an even integer part
    // is truncated instead: 2.5 gives 2, 3.5 gives round's 4, -2.5 gives -2.
    return QStringLiteral("iif(abs(%1 - trunc(%1)) = 0.5 and mod(cast(trunc(%1) as bigint), 2) = 0, "
                          "trunc(%1), round(%1, 0))").arg(v);
}

// A NUMERIC as Decimal::toString() writes it: no trailing zeros, "," as the point.
QString numberTextSql(const QString& v) {
    // Strips the trailing zeros of the four decimal places, then a bare point, then swaps the
    // point for a comma: 12.5000 becomes 12,5 and 10.0000 becomes 10.
    return QStringLiteral("replace(trim(trailing '.' from trim(trailing '0' from cast(%1 as "
                          "varchar(40)))), '.', ',')").arg(v);
}

// A set of days is given as its first day :F, its last :L and the mask :M, one character a
// day from :F on, "1" for a day of the set. The server recurses at most 1024 levels: a set
// spans at most a year.
constexpr int kSpanDays = 366;
// A fixed ASCII varchar of kSpanDays characters, so each character is one byte and substring
// positions count days.
const QString kMask = QStringLiteral("cast(:M as varchar(366) character set ascii)");

// True for a date of the set.
QString inSetSql(const QString& date) {
    // Date minus date on the server is a number of days, so :F itself is position 1; with :F on 1
    // March, 3 March reads the third character.
    return QStringLiteral("substring(%1 from %2 - cast(:F as date) + 1 for 1) = '1'")
        .arg(kMask, date);
}

// The days of the set as L (X).
QString setDaysSql() {
    // D walks every date from :F to :L with its position I (at most 366 levels) and L keeps those
    // whose mask character is '1'; the seed selects from the one-row RDB$DATABASE.
    return QStringLiteral("with recursive D (X, I) as (select cast(:F as date), 1 from "
                          "RDB$DATABASE union all select X + 1, I + 1 from D where X < :L), "
                          "L (X) as (select X from D where substring(%1 from I for 1) = '1') ")
        .arg(kMask);
}

// Binds :F, :L and :M, where used, to the sorted days (at most kSpanDays apart).
void bindSet(db::Query& q, const QList<QDate>& days) {
    // days must be non-empty and sorted: first() and last() give the span, so 1 and 3 March give a
    // mask of three characters.
    QByteArray mask(int(days.first().daysTo(days.last())) + 1, '0');
    // Each listed day sets its own position, so 1 and 3 March give "101".
    for (const QDate& d : days) mask[int(days.first().daysTo(d))] = '1';
    // Each parameter is bound only when the statement names it, so one helper serves queries that
    // use any subset of :F, :L and :M.
    if (q.hasParam(QStringLiteral("F"))) q.setParam(QStringLiteral("F"), days.first());
    if (q.hasParam(QStringLiteral("L"))) q.setParam(QStringLiteral("L"), days.last());
    if (q.hasParam(QStringLiteral("M"))) q.setParam(QStringLiteral("M"), QString::fromLatin1(mask));
}

// Calls span(days) for each run of the sorted days that spans at most kSpanDays.
template <typename Span>
void bySpans(const QList<QDate>& days, Span&& span) {
    // Each run starts at days[i] and takes every following day less than kSpanDays after it, so no
    // mask exceeds 366 characters; an empty list makes no call.
    for (qsizetype i = 0; i < days.size();) {
        qsizetype j = i;
        while (j < days.size() && days[i].daysTo(days[j]) < kSpanDays) ++j;
        // Example: 1 Jan 2024 and 1 Jan 2025 are 366 days apart, so they go to two calls.
        span(days.mid(i, j - i));
        i = j;
    }
}

QList<QDate> daysFrom(const QDate& first, const QDate& last) {
    QList<QDate> days;
    // Both ends are included; a first day after last, or an invalid first day, gives an empty
    // list.
    for (QDate d = first; d.isValid() && d <= last; d = d.addDays(1)) days << d;
    return days;
}

// The column list shared by both sum inserts in writeSums; each select must yield its values in
// this order.
const QString kSumColumns = QStringLiteral(
    "insert into JIZDY (AUTO_SPZ, DATUM, PORADI, POPIS, SOUCTOVY_RADEK, KM, KMS, CAS, DOV) ");

}  // namespace

// days must be non-empty, sorted and within kSpanDays, as bySpans and rebuildAllSums hand them.
void TripLog::writeSums(const QList<QDate>& days) {
    // Sum rows carry the car "-": its index finds them without reading the day's trips.
    db::Query del(db_, tx_);
    // DATUM + 0 makes the date an expression, so the date condition filters the rows the car
    // condition found; the mask limits the delete to the set's own days, not the gaps between
    // them.
    del.setSql(QStringLiteral("delete from JIZDY where AUTO_SPZ = '-' and DATUM + 0 between :F "
                              "and :L and SOUCTOVY_RADEK = 'T' and ") + inSetSql(QStringLiteral("DATUM")));
    bindSet(del, days);
    del.execute();
    // The days with trips, grouped along the date index (a set without gaps needs no mask).
    const bool gaps = days.first().daysTo(days.last()) + 1 != days.size();
    // With 1..3 March as three days there are no gaps, so the grouped read is just the date range;
    // 1 and 3 March add the mask test to skip 2 March.
    db::Query sums(db_, tx_);
    // Sums the trips of every car for each day of the set at four decimals, takes the caption from
    // the unrounded KM and writes the three totals rounded half to even; days with no trips form
    // no group here.
    sums.setSql(
        kSumColumns + QStringLiteral("select '-', X, 999, 'Součet za den ' || ") +
        numberTextSql(QStringLiteral("KM")) + QStringLiteral(" || ' km', 'T', ") +
        wholeSql(QStringLiteral("KM")) + QStringLiteral(", ") + wholeSql(QStringLiteral("KMS")) +
        QStringLiteral(", ") + wholeSql(QStringLiteral("CAS")) + QStringLiteral(", ") +
        weekdaySql(QStringLiteral("X")) +
        QStringLiteral(" from (select DATUM, cast(coalesce(sum(KM), 0) as numeric(18,4)), "
                       "cast(coalesce(sum(KMS), 0) as numeric(18,4)), "
                       "cast(coalesce(sum(CAS), 0) as numeric(18,4)) from JIZDY where DATUM "
                       "between :F and :L and ") + kTripRow +
        (gaps ? QStringLiteral(" and ") + inSetSql(QStringLiteral("DATUM")) : QString()) +
        QStringLiteral(" group by DATUM) S (X, KM, KMS, CAS)"));
    bindSet(sums, days);
    sums.execute();
    // The days without trips get a row of zeros.
    db::Query zeros(db_, tx_);
    // Runs after the grouped insert: the new sum rows carry 'T', so they are no trips for the
    // not-exists test, and each day of the set ends with exactly one sum row between the two
    // inserts.
    zeros.setSql(kSumColumns + setDaysSql() +
                 QStringLiteral("select '-', X, 999, :POPIS, 'T', 0, 0, 0, ") +
                 weekdaySql(QStringLiteral("X")) +
                 QStringLiteral(" from L where not exists (select 1 from JIZDY J where J.DATUM = "
                                "L.X and ") + kTripRow + QStringLiteral(")"));
    bindSet(zeros, days);
    // The caption of a zero sum, made by the same sumCaption the client uses.
    zeros.setParam(QStringLiteral("POPIS"), sumCaption(Decimal()));
    zeros.execute();
}

// days must be sorted, non-empty and within kSpanDays; inserting and deleting the rows is the
// locking itself, not a data change.
void TripLog::lockKeys(const QList<QDate>& days) {
    // "JIZDY÷yyyy-mm-dd": the day as the server writes a date as text.
    const QString prefix = QStringLiteral("JIZDY") + QChar(0xF7);
    // waited counts only the sleeps, so the default 5000 ms allows about 200 attempts 25 ms apart.
    for (int waited = 0;;) {
        // A fresh savepoint per attempt, so a failed insert or delete is undone alone and the
        // caller's earlier work in the transaction stays.
        db::Savepoint savepoint(db_, tx_, QStringLiteral("DAY_KEYS"));
        try {
            db::Query ins(db_, tx_);
            // The key is the prefix followed by the date as text, one row per day of the set from
            // setDaysSql; inserting an existing key raises the unique violation caught below.
            ins.setSql(QStringLiteral("insert into ZAMEK (ID, \"USER\", EXPIRES) ") + setDaysSql() +
                       QStringLiteral("select cast(:P as varchar(10)) || X, 'JIZDY', "
                                      "'00000000000000' from L"));
            bindSet(ins, days);
            ins.setParam(QStringLiteral("P"), prefix);
            ins.execute();
            // Only this transaction's keys: another may hold a day between those of the set.
            db::Query del(db_, tx_);
            // The ID range narrows the delete to keys from the first to the last day; the mask
            // then keeps only the set's own days, reading the date back from the characters after
            // the prefix (position prefix.size() + 1).
            del.setSql(QStringLiteral("delete from ZAMEK where ID between :A and :B and ") +
                       inSetSql(QStringLiteral("cast(substring(ID from %1) as date)")
                                    .arg(prefix.size() + 1)));
            bindSet(del, days);
            // Qt's ISO date (yyyy-MM-dd) matches the date text inside the keys, so A and B bound
            // the same strings, e.g. prefix + "2024-03-01" to prefix + "2024-03-03".
            del.setParams({{QStringLiteral("A"), prefix + days.first().toString(Qt::ISODate)},
                           {QStringLiteral("B"), prefix + days.last().toString(Qt::ISODate)}});
            del.execute();
            // Released only after both statements succeed; the deleted rows stay held by this
            // transaction until it ends.
            savepoint.release();
            return;
        } catch (const db::Error& e) {
            // Undoes this attempt's insert, so a retry starts with no half-written keys.
            savepoint.rollback();
            // Another transaction holds a key (written or deleted, not yet committed).
            if (!(e.isUpdateConflict() || e.isUniqueViolation()) || waited >= lockWaitMs_) throw;
        }
        QThread::msleep(25);
        waited += 25;
    }
}

// Every day from first to last inclusive; an empty or reversed range takes no key.
void TripLog::lockDays(const QDate& first, const QDate& last) { lockDays(daysFrom(first, last)); }

void TripLog::lockDays(const QList<QDate>& days) {
    // Sorted and cut into year-long runs, each locked by one lockKeys call.
    bySpans(sortedDays(days), [&](const QList<QDate>& span) { lockKeys(span); });
}

void TripLog::rebuildSums(const QList<QDate>& days) {
    // In each run the keys come before the delete and rewrite, so a concurrent rebuild of the same
    // day waits in lockKeys.
    bySpans(sortedDays(days), [&](const QList<QDate>& span) {
        lockKeys(span);
        writeSums(span);
    });
}

int TripLog::rebuildDaySum(const QDate& day) {
    // An invalid day returns 0 without touching the database.
    if (!day.isValid()) return 0;
    rebuildSums({day});
    // Read after the rebuild, so it is the AIC of the row just written.
    return sumRowOf(day);
}

int TripLog::sumRowOf(const QDate& day) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select max(AIC) from JIZDY where DATUM = :D and SOUCTOVY_RADEK = 'T'"));
    q.setParam(QStringLiteral("D"), day);
    q.execute();
    // No row, or a NULL max when the day has no sum row, gives 0.
    return q.next() && !q.value(0).isNull() ? int(q.value(0).toInt()) : 0;
}

void TripLog::saveTrip(db::Dataset& row, const QDate& oldDay) {
    // Recorded before any attempt, because the dataset's state changes once it is posted.
    const bool inserting = row.state() == db::DatasetState::Insert;
    QList<std::pair<QString, db::Value>> values;
    // A copy of every field as edited, used to put the row back on a retry or a failure.
    for (const QString& f : row.fieldNames()) values.append({f, row.field(f)});
    try {
        db::Savepoint::retryOnConflict(db_, tx_, QStringLiteral("SAVE_TRIP"), [&] {
            // Browse on entry means an earlier pass already posted the row, so it is reopened in
            // the same mode and refilled.
            if (row.state() == db::DatasetState::Browse) {
                // A retry: the row is put back as it was being edited.
                if (inserting) row.append(); else row.edit();
                for (const auto& [f, v] : values) row.setField(f, v);
            }
            // A row without the marker is written as a trip ('F'), which kTripRow also counts.
            if (row.field(QStringLiteral("SOUCTOVY_RADEK")).isNull())
                row.setField(QStringLiteral("SOUCTOVY_RADEK"), QStringLiteral("F"));
            const QDate day = row.field(QStringLiteral("DATUM")).toDate();
            // A holiday typed as "SV" stays; otherwise the day of the week follows the date.
            if (row.field(QStringLiteral("DOV")).toString().trimmed() != u"SV")
                row.setField(QStringLiteral("DOV"), dayOfWeek(day));
            // Posted before the rebuild, so the grouped sums read this trip at its new date;
            // rebuildSums then drops an invalid oldDay and a repeated day.
            row.post();
            // Both days at once, their keys in date order as every other change takes them.
            rebuildSums({oldDay, day});
        });
    } catch (...) {
        // On final failure the row is reopened with the saved values so editing can go on; the
        // error then reaches the caller.
        if (row.state() == db::DatasetState::Browse) {
            if (inserting) row.append(); else row.edit();
            for (const auto& [f, v] : values) row.setField(f, v);
        }
        throw;
    }
}

std::optional<QDate> TripLog::tripDay(int aic) {
    db::Query q(db_, tx_);
    // Only trip rows, so the AIC of a sum row gives nothing.
    q.setSql(QStringLiteral("select DATUM from JIZDY where AIC = :A and ") + kTripRow);
    q.setParam(QStringLiteral("A"), aic);
    q.execute();
    // No row: the AIC is unknown or belongs to a sum row.
    if (!q.next()) return std::nullopt;
    return q.value(0).toDate();
}

QDate TripLog::rebuildDaySums(const QSet<QDate>& days) {
    // The set has no order; rebuildSums sorts it.
    const QList<QDate> list(days.begin(), days.end());
    rebuildSums(list);
    // The latest day of the set; an empty set returns an invalid date after a rebuild that does
    // nothing.
    return list.isEmpty() ? QDate() : *std::max_element(list.begin(), list.end());
}

void TripLog::moveTrips(const QList<int>& aics, int days) {
    db::Savepoint::retryOnConflict(db_, tx_, QStringLiteral("MOVE_TRIPS"), [&] {
        QSet<QDate> touched;
        for (int aic : aics) {
            const std::optional<QDate> from = tripDay(aic);
            // Unknown AICs, sum rows and trips without a valid date are skipped.
            if (!from || !from->isValid()) continue;
            const QDate to = from->addDays(days);
            db::Query up(db_, tx_);
            // DOV is recomputed from the new date, so a trip marked SV gets the plain weekday
            // after a move.
            up.setSql(QStringLiteral("update JIZDY set DATUM = :D, DOV = :DOV where AIC = :A"));
            up.setParams({{QStringLiteral("D"), to},
                          {QStringLiteral("DOV"), dayOfWeek(to)},
                          {QStringLiteral("A"), aic}});
            up.execute();
            // Both the old and the new day: 5 March moved by 2 adds 5 and 7 March; the set merges
            // days shared by several trips.
            touched << *from << to;
        }
        // One rebuild for all touched days after the updates, not one per trip.
        rebuildDaySums(touched);
    });
}

QDate TripLog::deleteTrips(const QList<int>& aics) {
    // Set inside the body; an empty list or only unknown AICs leave it invalid.
    QDate last;
    db::Savepoint::retryOnConflict(db_, tx_, QStringLiteral("DELETE_TRIPS"), [&] {
        QSet<QDate> touched;
        for (int aic : aics) {
            const std::optional<QDate> day = tripDay(aic);
            if (!day) continue;
            touched << *day;
            db::Query del(db_, tx_);
            del.setSql(QStringLiteral("delete from JIZDY where AIC = :A"));
            del.setParam(QStringLiteral("A"), aic);
            del.execute();
        }
        // The latest day that lost a trip.
        last = rebuildDaySums(touched);
    });
    return last;
}

int TripLog::changeTrips(const QList<int>& aics, const BulkChange& change) {
    // With nothing to set or no trips it returns 0 without a statement.
    if (!change.any() || aics.isEmpty()) return 0;
    // Each column name sits beside its option and is also the parameter name.
    const std::pair<const char*, const std::optional<QString>*> columns[] = {
        {"AUTO_SPZ", &change.car},
        {"ZAKAZNIK_ID", &change.customer},
        {"UCEL", &change.ucel},
        {"POPIS", &change.popis}};
    QStringList sets;
    // Only the options that are set become assignments: car and popis give "AUTO_SPZ = :AUTO_SPZ,
    // POPIS = :POPIS".
    for (const auto& [column, value] : columns)
        if (*value) sets << QString::fromLatin1(column) + QStringLiteral(" = :") + QString::fromLatin1(column);
    int changed = 0;
    db::Savepoint::retryOnConflict(db_, tx_, QStringLiteral("CHANGE_TRIPS"), [&] {
        // Reset at the start of each pass, so a repeated body does not count trips twice.
        changed = 0;
        db::Query up(db_, tx_);
        up.setSql(QStringLiteral("update JIZDY set ") + sets.join(QStringLiteral(", ")) +
                  QStringLiteral(" where AIC = :AIC and ") + kTripRow);
        // One statement for all AICs, its parameters bound again for each; kTripRow leaves sum
        // rows unchanged, so they add 0 to the count.
        for (int aic : aics) {
            for (const auto& [column, value] : columns)
                if (*value) up.setParam(QString::fromLatin1(column), **value);
            up.setParam(QStringLiteral("AIC"), aic);
            up.execute();
            changed += int(up.rowsAffected());
        }
    });
    return changed;
}

void TripLog::rebuildAllSums(int year) {
    // The calendar year, 365 or 366 days, which fits in one mask.
    const QDate first(year, 1, 1), last(year, 12, 31);
    db::Savepoint::retryOnConflict(db_, tx_, QStringLiteral("ALL_SUMS"), [&] {
        const QList<QDate> days = daysFrom(first, last);
        // Called directly without bySpans, since one year fits kSpanDays.
        lockKeys(days);
        // Every trip marked "F" with the weekday of its date; only rows not so yet are written.
        const QString weekday = weekdaySql(QStringLiteral("DATUM"));
        db::Query up(db_, tx_);
        // There is no date condition, so trips of any date get the marker and weekday; the second
        // condition writes only rows whose values differ.
        up.setSql(QStringLiteral("update JIZDY set SOUCTOVY_RADEK = 'F', DOV = ") + weekday +
                  QStringLiteral(" where ") + kTripRow +
                  QStringLiteral(" and (SOUCTOVY_RADEK is distinct from 'F' or DOV is distinct from ") +
                  weekday + QStringLiteral(")"));
        up.execute();
        // The year's sum rows, one per day; other years' stay as they are.
        writeSums(days);
    });
}

std::optional<Decimal> TripLog::previousEnd(const QString& car, const QDate& day, int order,
                                            int aic) {
    db::Query q(db_, tx_);
    // The latest row strictly before (DATUM, PORADI, AIC) in that order; the three-level condition
    // matches the order by, so first 1 is the immediate predecessor.
    q.setSql(QStringLiteral(
        "select first 1 KONC_STAV from JIZDY where AUTO_SPZ = :C and ") + kTripRow +
        QStringLiteral(" and (DATUM < :D or (DATUM = :D and (PORADI < :P or "
                       "(PORADI = :P and AIC < :A)))) order by DATUM desc, PORADI desc, AIC desc"));
    q.setParams({{QStringLiteral("C"), car},
                 {QStringLiteral("D"), day},
                 {QStringLiteral("P"), order},
                 {QStringLiteral("A"), aic}});
    q.execute();
    // None when the car has no earlier trip, or when that trip's KONC_STAV is NULL (earlier trips
    // are not searched).
    if (!q.next() || q.value(0).isNull()) return std::nullopt;
    return q.value(0).toDecimal();
}

QStringList TripLog::monthlyTables(const QString& car, const QString& firm) {
    QStringList lines;
    // The 68-dash rule frames the header; the closing rules below are 51 characters.
    const QString rule(68, u'-');
    lines << QStringLiteral("Měsíční součtové tabulky auta ") + car << QStringLiteral("Firma ") + firm
          << QString() << rule
          << QStringLiteral("        KM                       počet   průměr km/den        celkem")
          << QStringLiteral("Měsíc   firem   soukr   celkem   dnů     firemní     soukr       čas")
          << rule;
    db::Query q(db_, tx_);
    // All trips of the car in date order with missing values as zero; month changes are found from
    // this order.
    q.setSql(QStringLiteral("select DATUM, coalesce(KM, 0), coalesce(KMS, 0), coalesce(CAS, 0) "
                            "from JIZDY where AUTO_SPZ = :C and ") +
             kTripRow + QStringLiteral(" order by DATUM, PORADI, AIC"));
    q.setParam(QStringLiteral("C"), car);
    q.execute();
    // The y totals cover all rows and the m totals the current month; daysKm and daysKms hold the
    // dates with non-zero KM and non-zero KMS.
    Decimal yKm, yKms, yCas, mKm, mKms, mCas;
    QSet<QDate> daysKm, daysKms;
    int month = 0;
    // Writes one month row: month, KM, KMS, their total, the two day counts, the two averages and
    // CAS.
    const auto flush = [&] {
        const int dKm = int(daysKm.size()), dKms = int(daysKms.size());
        // Averages divide by at least 1, so a month with no such days shows 0.00 instead of
        // dividing by zero; 300 km over 4 days gives 75.00.
        lines << QString::number(month).rightJustified(3) + u' ' + amount(mKm) + u' ' + amount(mKms) +
                     amount(mKm + mKms) + u' ' + amount(Decimal(dKm)) + u' ' + amount(Decimal(dKms)) +
                     u' ' + amount(mKm.divided(Decimal(std::max(dKm, 1)), Rounding::HalfAwayFromZero)) +
                     u' ' + amount(mKms.divided(Decimal(std::max(dKms, 1)), Rounding::HalfAwayFromZero)) +
                     amount(mCas);
    };
    bool any = false;
    while (q.next()) {
        const QDate d = q.value(0).toDate();
        // A row without a valid date counts as month 0.
        const int m = d.isValid() ? d.month() : 0;
        // The finished month is written before its counters restart.
        if (any && m != month) {
            flush();
            mKm = mKms = mCas = Decimal();
            daysKm.clear();
            daysKms.clear();
        }
        any = true;
        month = m;
        const Decimal km = q.value(1).toDecimal(), kms = q.value(2).toDecimal(),
                      cas = q.value(3).toDecimal();
        mKm += km; mKms += kms; mCas += cas;
        yKm += km; yKms += kms; yCas += cas;
        // A trip with zero kilometres adds to the sums but not to the day counts.
        if (!km.isZero()) daysKm.insert(d);
        if (!kms.isZero()) daysKms.insert(d);
    }
    // With no trips there is no month row, only the year line with zeros.
    if (any) flush();
    // The year line leaves the day and average columns blank with 26 spaces.
    lines << QString(51, u'-')
          << QStringLiteral("ROK ") + amount(yKm) + u' ' + amount(yKms) + amount(yKm + yKms) +
                 QString(26, u' ') + amount(yCas)
          << QString(51, u'=');
    return lines;
}
