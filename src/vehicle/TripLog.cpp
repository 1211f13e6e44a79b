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
const QString kTrip = QStringLiteral("coalesce(SOUCTOVY_RADEK, 'F') <> 'T'");

QString amount(Decimal v) { return v.toString(2, u'.').rightJustified(12); }

}  // namespace

TripLog::TripLog(db::Database& database, db::Transaction& tx) : db_(database), tx_(tx) {}

QString TripLog::dayOfWeek(const QDate& date) {
    static const char* const names[] = {"Po", "Út", "St", "Čt", "Pá", "So", "Ne"};
    if (!date.isValid()) return {};
    return QString::fromUtf8(names[date.dayOfWeek() - 1]);
}

QString TripLog::sumCaption(Decimal km) {
    return QStringLiteral("Součet za den ") + km.toString() + QStringLiteral(" km");
}

int TripLog::randomKm(Decimal low, Decimal high, const Draw& draw) {
    Decimal d = high - low;
    const Decimal cap = low * Decimal::fromRaw(150000);
    if (d > cap) d = cap;
    const auto lo = int(low.rounded(0, Rounding::HalfToEven).toInt());
    const auto hi = int((low + d).rounded(0, Rounding::HalfToEven).toInt());
    if (hi == lo) return lo;
    // A reversed range draws from the upper bound up to the lower.
    return hi > lo ? draw(lo, hi) : draw(hi, lo);
}

TripLog::Draw TripLog::clockDraw() {
    // One generator seeded once, so draws within the same millisecond still differ.
    auto generator =
        std::make_shared<QRandomGenerator>(quint32(QDateTime::currentMSecsSinceEpoch()));
    return [generator](int lo, int hi) { return hi > lo ? int(generator->bounded(lo, hi)) : lo; };
}

int TripLog::insertSum(const QDate& day, int aic) {
    db::Query sums(db_, tx_);
    sums.setSql(QStringLiteral("select coalesce(sum(KM), 0), coalesce(sum(KMS), 0), "
                               "coalesce(sum(CAS), 0) from JIZDY where DATUM = :D and ") +
                kTrip);
    sums.setParam(QStringLiteral("D"), day);
    sums.execute();
    sums.next();
    const Decimal km = sums.value(0).toDecimal();
    const Decimal kms = sums.value(1).toDecimal();
    const Decimal cas = sums.value(2).toDecimal();
    sums.close();
    const auto whole = [](Decimal v) { return v.rounded(0, Rounding::HalfToEven); };
    db::Query ins(db_, tx_);
    ins.setSql(QStringLiteral(
        "insert into JIZDY (AIC, AUTO_SPZ, DATUM, PORADI, POPIS, SOUCTOVY_RADEK, KM, KMS, CAS, DOV) "
        "values (:AIC, '-', :D, 999, :POPIS, 'T', :KM, :KMS, :CAS, :DOV)"));
    ins.setParams({{QStringLiteral("AIC"), aic},
                   {QStringLiteral("D"), day},
                   {QStringLiteral("POPIS"), sumCaption(km)},
                   {QStringLiteral("KM"), whole(km)},
                   {QStringLiteral("KMS"), whole(kms)},
                   {QStringLiteral("CAS"), whole(cas)},
                   {QStringLiteral("DOV"), dayOfWeek(day)}});
    ins.execute();
    return aic;
}

void TripLog::lockDays(const QDate& first, const QDate& last) {
    // "JIZDY÷yyyy-mm-dd": the day as the server writes a date as text.
    const QString prefix = QStringLiteral("JIZDY") + QChar(0xF7);
    const QString days = QStringLiteral(
        "with recursive D (X) as (select cast(:F as date) from RDB$DATABASE union all "
        "select X + 1 from D where X < :L) ");
    for (int waited = 0;;) {
        db::Savepoint savepoint(db_, tx_, QStringLiteral("DAY_KEYS"));
        try {
            db::Query ins(db_, tx_);
            ins.setSql(QStringLiteral("insert into ZAMEK (ID, \"USER\", EXPIRES) ") + days +
                       QStringLiteral("select cast(:P as varchar(10)) || X, 'JIZDY', "
                                      "'00000000000000' from D"));
            ins.setParams({{QStringLiteral("F"), first},
                           {QStringLiteral("L"), last},
                           {QStringLiteral("P"), prefix}});
            ins.execute();
            db::Query del(db_, tx_);
            del.setSql(QStringLiteral("delete from ZAMEK where ID between :A and :B"));
            del.setParams({{QStringLiteral("A"), prefix + first.toString(Qt::ISODate)},
                           {QStringLiteral("B"), prefix + last.toString(Qt::ISODate)}});
            del.execute();
            savepoint.release();
            return;
        } catch (const db::Error& e) {
            savepoint.rollback();
            // Another transaction holds a key (written or deleted, not yet committed).
            if (!(e.isUpdateConflict() || e.isUniqueViolation()) || waited >= lockWaitMs_) throw;
        }
        QThread::msleep(25);
        waited += 25;
    }
}

int TripLog::rebuildDaySum(const QDate& day) {
    if (!day.isValid()) return 0;
    lockDays(day, day);
    db::Query del(db_, tx_);
    del.setSql(QStringLiteral("delete from JIZDY where DATUM = :D and SOUCTOVY_RADEK = 'T'"));
    del.setParam(QStringLiteral("D"), day);
    del.execute();
    return insertSum(day, int(db_.nextGeneratorValue(QStringLiteral("GEN_JIZDY_AIC"))));
}

int TripLog::sumRowOf(const QDate& day) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select max(AIC) from JIZDY where DATUM = :D and SOUCTOVY_RADEK = 'T'"));
    q.setParam(QStringLiteral("D"), day);
    q.execute();
    return q.next() && !q.value(0).isNull() ? int(q.value(0).toInt()) : 0;
}

void TripLog::saveTrip(db::Dataset& row, const QDate& oldDay) {
    const bool inserting = row.state() == db::DatasetState::Insert;
    QList<std::pair<QString, db::Value>> values;
    for (const QString& f : row.fieldNames()) values.append({f, row.field(f)});
    try {
        db::Savepoint::retryOnConflict(db_, tx_, QStringLiteral("SAVE_TRIP"), [&] {
            if (row.state() == db::DatasetState::Browse) {
                // A retry: the row is put back as it was being edited.
                if (inserting) row.append(); else row.edit();
                for (const auto& [f, v] : values) row.setField(f, v);
            }
            if (row.field(QStringLiteral("SOUCTOVY_RADEK")).isNull())
                row.setField(QStringLiteral("SOUCTOVY_RADEK"), QStringLiteral("F"));
            const QDate day = row.field(QStringLiteral("DATUM")).toDate();
            row.setField(QStringLiteral("DOV"), dayOfWeek(day));
            row.post();
            // Days in date order, as every other change takes their keys.
            if (oldDay.isValid() && oldDay < day) rebuildDaySum(oldDay);
            rebuildDaySum(day);
            if (oldDay.isValid() && oldDay > day) rebuildDaySum(oldDay);
        });
    } catch (...) {
        if (row.state() == db::DatasetState::Browse) {
            if (inserting) row.append(); else row.edit();
            for (const auto& [f, v] : values) row.setField(f, v);
        }
        throw;
    }
}

std::optional<QDate> TripLog::tripDay(int aic) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select DATUM from JIZDY where AIC = :A and ") + kTrip);
    q.setParam(QStringLiteral("A"), aic);
    q.execute();
    if (!q.next()) return std::nullopt;
    return q.value(0).toDate();
}

QDate TripLog::rebuildDaySums(const QSet<QDate>& days) {
    QList<QDate> sorted(days.begin(), days.end());
    // In date order, as every change takes the days' keys.
    std::sort(sorted.begin(), sorted.end());
    for (const QDate& d : sorted) rebuildDaySum(d);
    return sorted.isEmpty() ? QDate() : sorted.last();
}

void TripLog::moveTrips(const QList<int>& aics, int days) {
    db::Savepoint::retryOnConflict(db_, tx_, QStringLiteral("MOVE_TRIPS"), [&] {
        QSet<QDate> touched;
        for (int aic : aics) {
            const std::optional<QDate> from = tripDay(aic);
            if (!from || !from->isValid()) continue;
            const QDate to = from->addDays(days);
            db::Query up(db_, tx_);
            up.setSql(QStringLiteral("update JIZDY set DATUM = :D, DOV = :DOV where AIC = :A"));
            up.setParams({{QStringLiteral("D"), to},
                          {QStringLiteral("DOV"), dayOfWeek(to)},
                          {QStringLiteral("A"), aic}});
            up.execute();
            touched << *from << to;
        }
        rebuildDaySums(touched);
    });
}

QDate TripLog::deleteTrips(const QList<int>& aics) {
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
        last = rebuildDaySums(touched);
    });
    return last;
}

int TripLog::changeTrips(const QList<int>& aics, const BulkChange& change) {
    if (!change.any() || aics.isEmpty()) return 0;
    const std::pair<const char*, const std::optional<QString>*> columns[] = {
        {"AUTO_SPZ", &change.car},
        {"ZAKAZNIK_ID", &change.customer},
        {"UCEL", &change.ucel},
        {"POPIS", &change.popis}};
    QStringList sets;
    for (const auto& [column, value] : columns)
        if (*value) sets << QString::fromLatin1(column) + QStringLiteral(" = :") + QString::fromLatin1(column);
    int changed = 0;
    db::Savepoint::retryOnConflict(db_, tx_, QStringLiteral("CHANGE_TRIPS"), [&] {
        changed = 0;
        db::Query up(db_, tx_);
        up.setSql(QStringLiteral("update JIZDY set ") + sets.join(QStringLiteral(", ")) +
                  QStringLiteral(" where AIC = :AIC and ") + kTrip);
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
    const QDate first(year, 1, 1);
    db::Savepoint::retryOnConflict(db_, tx_, QStringLiteral("ALL_SUMS"), [&] {
        lockDays(first, QDate(year, 12, 31));
        db::Query del(db_, tx_);
        del.setSql(QStringLiteral("delete from JIZDY where SOUCTOVY_RADEK = 'T'"));
        del.execute();
        // Every remaining row is a trip; its weekday follows its date.
        db::Query up(db_, tx_);
        up.setSql(QStringLiteral(
            "update JIZDY set SOUCTOVY_RADEK = 'F', DOV = decode(extract(weekday from DATUM), "
            "1, 'Po', 2, 'Út', 3, 'St', 4, 'Čt', 5, 'Pá', 6, 'So', 0, 'Ne')"));
        up.execute();
        const int count = first.daysInYear();
        const auto base = db_.nextGeneratorValue(QStringLiteral("GEN_JIZDY_AIC"), count);
        // The generator now stands at the last of the reserved block.
        for (int i = 0; i < count; ++i) insertSum(first.addDays(i), int(base - count + 1 + i));
    });
}

std::optional<Decimal> TripLog::previousEnd(const QString& car, const QDate& day, int order,
                                            int aic) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral(
        "select first 1 KONC_STAV from JIZDY where AUTO_SPZ = :C and ") + kTrip +
        QStringLiteral(" and (DATUM < :D or (DATUM = :D and (PORADI < :P or "
                       "(PORADI = :P and AIC < :A)))) order by DATUM desc, PORADI desc, AIC desc"));
    q.setParams({{QStringLiteral("C"), car},
                 {QStringLiteral("D"), day},
                 {QStringLiteral("P"), order},
                 {QStringLiteral("A"), aic}});
    q.execute();
    if (!q.next() || q.value(0).isNull()) return std::nullopt;
    return q.value(0).toDecimal();
}

QStringList TripLog::monthlyTables(const QString& car, const QString& firm) {
    QStringList lines;
    const QString rule(68, u'-');
    lines << QStringLiteral("Měsíční součtové tabulky auta ") + car << QStringLiteral("Firma ") + firm
          << QString() << rule
          << QStringLiteral("        KM                       počet   průměr km/den        celkem")
          << QStringLiteral("Měsíc   firem   soukr   celkem   dnů     firemní     soukr       čas")
          << rule;
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select DATUM, coalesce(KM, 0), coalesce(KMS, 0), coalesce(CAS, 0) "
                            "from JIZDY where AUTO_SPZ = :C and ") +
             kTrip + QStringLiteral(" order by DATUM, PORADI, AIC"));
    q.setParam(QStringLiteral("C"), car);
    q.execute();
    Decimal yKm, yKms, yCas, mKm, mKms, mCas;
    QSet<QDate> daysKm, daysKms;
    int month = 0;
    const auto flush = [&] {
        const int dKm = int(daysKm.size()), dKms = int(daysKms.size());
        lines << QString::number(month).rightJustified(3) + u' ' + amount(mKm) + u' ' + amount(mKms) +
                     amount(mKm + mKms) + u' ' + amount(Decimal(dKm)) + u' ' + amount(Decimal(dKms)) +
                     u' ' + amount(mKm.divided(Decimal(std::max(dKm, 1)), Rounding::HalfAwayFromZero)) +
                     u' ' + amount(mKms.divided(Decimal(std::max(dKms, 1)), Rounding::HalfAwayFromZero)) +
                     amount(mCas);
    };
    bool any = false;
    while (q.next()) {
        const QDate d = q.value(0).toDate();
        const int m = d.isValid() ? d.month() : 0;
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
        if (!km.isZero()) daysKm.insert(d);
        if (!kms.isZero()) daysKms.insert(d);
    }
    if (any) flush();
    lines << QString(51, u'-')
          << QStringLiteral("ROK ") + amount(yKm) + u' ' + amount(yKms) + amount(yKm + yKms) +
                 QString(26, u' ') + amount(yCas)
          << QString(51, u'=');
    return lines;
}
