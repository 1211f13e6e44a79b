/*
 * Tests TripLog, the rules behind the vehicle log: drawing kilometres, the one sum row each day
 * gets in JIZDY, moving and deleting trips with their sums, locking days while sums are rebuilt,
 * the monthly tables and the odometer proposals. Rule tests call TripLog directly on rows the
 * fixture inserts and read the table back with sums() and count(). Later tests reach the same
 * rules through the trips list Tdp_jizdy2 and its record window Tzaz_jizda, driving modal windows
 * from QTimer::singleShot(0) lambdas queued before the click that opens them. Sum rows are those
 * marked 'T' in SOUCTOVY_RADEK, with '-' as car; trips carry 'F', and a null mark is read as a
 * trip.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/startup/ProgramState.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/UpdateSql.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "TripLogFixture.h"
#include "support/FileSizeLimit.h"
#include "vehicle/BulkTrips.h"
#include "vehicle/TripLog.h"
#include "vehicle/VehicleMenu.h"
#include "vehicle/ui/Tdp_jizdy2.h"
#include "vehicle/ui/Tzaz_jizda.h"
#include "vehicle/ui/VehicleAndJobWindows.h"

namespace {

class TripLogTest : public TripLogFixture {};

TEST(TripLogRules, RandomKilometresStayWithinFifteenPercentOfTheLowerBound) {
    struct Case { int low, high, drawLo, drawHi; };
    // The draw gets its bounds; the result here is the draw's lower bound.
    const Case cases[] = {{100, 200, 100, 115}, {400, 420, 400, 420}, {50, 50, 50, 50}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        int lo = -1, hi = -1;
        // The draw records its arguments and returns the lower one, so randomKm's result equals
        // the range's lower bound.
        const int km = TripLog::randomKm(Decimal(c.low), Decimal(c.high), [&](int a, int b) {
            lo = a;
            hi = b;
            return a;
        });
        EXPECT_EQ(km, c.low) << c.low << "-" << c.high;
        // For a single-value range only the result is checked.
        if (c.drawLo != c.drawHi) {
            EXPECT_EQ(lo, c.drawLo);
            EXPECT_EQ(hi, c.drawHi);
        }
    }
    // A reversed range draws from the upper bound up to the lower.
    int lo = -1, hi = -1;
    TripLog::randomKm(Decimal(200), Decimal(180), [&](int a, int b) { lo = a; hi = b; return a; });
    EXPECT_EQ(lo, 180);
    EXPECT_EQ(hi, 200);
    // clockDraw gives values from lo up to hi - 1, so 100..200 stays within 100..114 over fifty
    // tries.
    const auto draw = TripLog::clockDraw();
    for (int i = 0; i < 50; ++i) {
        const int km = TripLog::randomKm(Decimal(100), Decimal(200), draw);
        EXPECT_GE(km, 100);
        EXPECT_LE(km, 114);
    }
    // dayOfWeek gives the weekday's short text: 4.3.2026 is a Wednesday and 8.3.2026 a Sunday.
    EXPECT_EQ(TripLog::dayOfWeek(QDate(2026, 3, 4)), QStringLiteral("St"));
    EXPECT_EQ(TripLog::dayOfWeek(QDate(2026, 3, 8)), QStringLiteral("Ne"));
}

TEST_F(TripLogTest, TwoCarsOnOneDayGiveOneSumRowAndMovesRebuildBothDays) {
    const int a = trip(QStringLiteral("1AB2345"), day(3, 5), 410);
    // A row of an older version without its mark counts as a trip.
    const int b = trip(QStringLiteral("2CD0001"), day(3, 5), 25);
    TestDatabases::exec(firm(), {});
    {
        db::Query q(firm(), *tx_);
        q.setSql(QStringLiteral("update JIZDY set SOUCTOVY_RADEK = null where AIC = :A"));
        q.setParam(QStringLiteral("A"), b);
        q.execute();
    }
    // Rebuilding twice still leaves one sum row for the day, totalling both cars at 410 + 25 =
    // 435.
    log().rebuildDaySum(day(3, 5));
    log().rebuildDaySum(day(3, 5));
    EXPECT_EQ(sums(), QStringList{QStringLiteral("Součet za den 435 km|435|-")});

    // moveTrips shifts the trip by the given days, rebuilds the sums of both the old and the new
    // day, and rewrites its DOV to the new weekday.
    log().moveTrips({a}, 1);
    EXPECT_EQ(sums(day(3, 5)), QStringList{QStringLiteral("Součet za den 25 km|25|-")});
    EXPECT_EQ(sums(day(4, 5)), QStringList{QStringLiteral("Součet za den 410 km|410|-")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from JIZDY where AIC = %1 and DOV = '%2'")
                        .arg(a).arg(TripLog::dayOfWeek(day(4, 5)))), 1);

    // Three trips of two days: one new sum row per day.
    const int c = trip(QStringLiteral("1AB2345"), day(4, 5), 10);
    // deleteTrips returns the latest day it touched. Both days keep a sum row, now at 0 km,
    // instead of losing it.
    const QDate last = log().deleteTrips({a, b, c});
    EXPECT_EQ(last, day(4, 5));
    EXPECT_EQ(sums(), (QStringList{QStringLiteral("Součet za den 0 km|0|-"),
                                   QStringLiteral("Součet za den 0 km|0|-")}));
    // No trip of any car is left, only the two sum rows.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JIZDY where coalesce(SOUCTOVY_RADEK, 'F') <> 'T'")), 0);
}

TEST_F(TripLogTest, AMoveThatFailsHalfwayChangesNothing) {
    const int a = trip(QStringLiteral("1AB2345"), day(4, 3), 410);
    // The last day a date can hold: moving it further fails after the first trip moved.
    const int b = trip(QStringLiteral("1AB2345"), QDate(9999, 12, 31), 5);
    // The committed 4.3. sum is the state the failed move must leave.
    log().rebuildDaySum(day(4, 3));
    tx_->commitRetaining();
    // a is expected back on 4.3. afterwards, with its day's sum still at 410.
    EXPECT_ANY_THROW(log().moveTrips({a, b}, 1));
    EXPECT_EQ(count(QStringLiteral("select count(*) from JIZDY where AIC = %1 and DATUM = '%2'")
                        .arg(a).arg(day(4, 3).toString(Qt::ISODate))), 1);
    EXPECT_EQ(sums(), QStringList{QStringLiteral("Součet za den 410 km|410|-")});
}

// While one transaction holds a day's rebuilt sum uncommitted, another cannot write a sum of
// that day (no second sum row missing the first one's trip); once the first commits, the
// second's rebuild counts both trips.
TEST_F(TripLogTest, ADaysSumIsRebuiltByOneTransactionAtATime) {
    trip(QStringLiteral("1AB2345"), day(6, 3), 410);
    log().rebuildDaySum(day(6, 3));
    // A second Edit transaction on the same firm acts as the other workstation.
    db::Transaction other(firm(), db::TxKind::Edit);
    other.start();
    {
        db::Query q(firm(), other);
        q.setSql(QStringLiteral("insert into JIZDY (AUTO_SPZ, DATUM, PORADI, KM, SOUCTOVY_RADEK) "
                                "values ('2CD0001', :D, 1, 25, 'F')"));
        q.setParam(QStringLiteral("D"), day(6, 3));
        q.execute();
    }
    TripLog second(firm(), other);
    // A short lock wait makes the blocked rebuild fail instead of waiting for tx_ to end.
    second.setLockWait(50);
    try {
        second.rebuildDaySum(day(6, 3));
        ADD_FAILURE() << "the day's key was not held";
    } catch (const db::Error& e) {
        // Either kind of error is accepted as the day's key being held.
        EXPECT_TRUE(e.isUpdateConflict() || e.isUniqueViolation()) << e.message().toStdString();
    }
    tx_->commitRetaining();
    // Once tx_ commits, the second rebuild counts tx_'s 410 km trip and its own 25 km one, and the
    // day still ends with a single sum row of 435.
    second.rebuildDaySum(day(6, 3));
    other.commit();
    tx_->commitRetaining();
    EXPECT_EQ(sums(day(6, 3)), QStringList{QStringLiteral("Součet za den 435 km|435|-")});
    // Both transactions leave no day key behind once they end.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ZAMEK")), 0);
}

TEST_F(TripLogTest, AllSumsOfALeapYearAreThreeHundredSixtySixRows) {
    trip(QStringLiteral("1AB2345"), QDate(2024, 2, 29), 12);
    // rebuildAllSums writes a sum row for every day of 2024, days without trips included.
    log().rebuildAllSums(2024);
    EXPECT_EQ(count(QStringLiteral("select count(*) from JIZDY where SOUCTOVY_RADEK = 'T'")), 366);
    EXPECT_EQ(sums(QDate(2024, 2, 29)), QStringList{QStringLiteral("Součet za den 12 km|12|-")});
    // 367 keys: 366 sum rows and the one trip.
    EXPECT_EQ(count(QStringLiteral("select count(distinct AIC) from JIZDY")), 367);
}

// "Vygenerovat" rebuilds the sums of its year only: another year's sum rows stay. Every trip
// ends up marked with its weekday; sums are rounded once to whole, halves to even.
TEST_F(TripLogTest, AllSumsOfAYearKeepOtherYearsAndRoundHalvesToEven) {
    trip(QStringLiteral("1AB2345"), QDate(2023, 12, 31), 100);
    log().rebuildDaySum(QDate(2023, 12, 31));
    struct Case { QDate day; QStringList km; QString sum; };
    // POPIS shows the exact total with a decimal comma, and KM holds it rounded: 2.5 gives 2, 3.5
    // gives 4, 1.25 + 1.25 gives 2 and 12.75 gives 13.
    const Case cases[] = {
        {QDate(2024, 3, 1), {"2.5"}, QStringLiteral("Součet za den 2,5 km|2|-")},
        {QDate(2024, 3, 2), {"3.5"}, QStringLiteral("Součet za den 3,5 km|4|-")},
        {QDate(2024, 3, 3), {"1.25", "1.25"}, QStringLiteral("Součet za den 2,5 km|2|-")},
        {QDate(2024, 3, 4), {"0.5"}, QStringLiteral("Součet za den 0,5 km|0|-")},
        {QDate(2024, 3, 5), {"12.75"}, QStringLiteral("Součet za den 12,75 km|13|-")},
        {QDate(2024, 3, 6), {"400", "10"}, QStringLiteral("Součet za den 410 km|410|-")},
    };
    for (const Case& c : cases)
        for (const QString& km : c.km) {
            const int aic = trip(QStringLiteral("1AB2345"), c.day, 0);
            db::Query q(firm(), *tx_);
            // Each trip is stored unmarked and with DOV 'SV', so the rebuild has to mark it 'F'
            // and set its weekday.
            q.setSql(QStringLiteral("update JIZDY set KM = :KM, SOUCTOVY_RADEK = null, DOV = 'SV' "
                                    "where AIC = :A"));
            // Decimal::parse returns an optional, and these literals are known to parse.
            q.setParams({{QStringLiteral("KM"), *Decimal::parse(km)},
                         {QStringLiteral("A"), aic}});
            q.execute();
        }
    log().rebuildAllSums(2024);
    for (const Case& c : cases)
        EXPECT_EQ(sums(c.day), QStringList{c.sum}) << c.day.toString().toStdString();
    EXPECT_EQ(sums(QDate(2023, 12, 31)), QStringList{QStringLiteral("Součet za den 100 km|100|-")});
    EXPECT_EQ(sums(QDate(2024, 3, 7)), QStringList{QStringLiteral("Součet za den 0 km|0|-")});
    // 367 = 366 days of 2024 plus the kept 2023 row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JIZDY where SOUCTOVY_RADEK = 'T'")), 367);
    // No row is left unmarked, and no trip keeps the 'SV' written into it above.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JIZDY where SOUCTOVY_RADEK is distinct "
                                   "from 'T' and (SOUCTOVY_RADEK is distinct from 'F' or DOV = 'SV')")),
              0);
    // 1.3.2024 was a Friday; the trip and that day's sum row both carry its weekday text.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JIZDY where DATUM = '2024-03-01' and DOV = 'Pá'")), 2);
}

// The sums of days picked apart take only those days' keys: a day between them that another
// workstation holds does not hold this one up, whereas a range over it waits for it.
TEST_F(TripLogTest, SumsOfDaysApartLeaveTheDaysBetweenFree) {
    // Trips of 110, 111 and 112 km on 10.3. to 12.3. are committed so the other transaction sees
    // them.
    for (int d : {10, 11, 12}) trip(QStringLiteral("1AB2345"), day(d, 3), 100 + d);
    tx_->commitRetaining();
    db::Transaction other(firm(), db::TxKind::Edit);
    other.start();
    // The other transaction rebuilds 11.3. and holds that day's key until it commits.
    TripLog(firm(), other).rebuildDaySum(day(11, 3));
    TripLog mine = log();
    mine.setLockWait(50);
    // The repeated 12.3. is handled once, and only the keys of 10.3. and 12.3. are taken, so the
    // call succeeds under the short lock wait.
    mine.rebuildSums({day(12, 3), day(10, 3), day(12, 3)});
    EXPECT_EQ(sums(day(10, 3)), QStringList{QStringLiteral("Součet za den 110 km|110|-")});
    EXPECT_EQ(sums(day(12, 3)), QStringList{QStringLiteral("Součet za den 112 km|112|-")});
    // 11.3.'s sum stays invisible to tx_ until the other transaction commits.
    EXPECT_TRUE(sums(day(11, 3)).isEmpty());
    try {
        // lockDays takes every day of the range, 11.3. included, so it fails within the lock wait.
        mine.lockDays(day(10, 3), day(12, 3));
        ADD_FAILURE() << "the range took a day another transaction holds";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isUpdateConflict() || e.isUniqueViolation()) << e.message().toStdString();
    }
    other.commit();
    tx_->commitRetaining();
    EXPECT_EQ(sums(day(11, 3)), QStringList{QStringLiteral("Součet za den 111 km|111|-")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from ZAMEK")), 0);
}

TEST_F(TripLogTest, MonthlyTablesWriteTheLastMonthWithOnlyPrivateKilometres) {
    // The arguments are km, kms and cas. March has 410 + 390 = 800 km, 10 private and 300 + 280 =
    // 580 min. April has private kilometres only, and the second car's trip must not count.
    trip(QStringLiteral("1AB2345"), day(4, 3), 410, 0, 300);
    trip(QStringLiteral("1AB2345"), day(5, 3), 390, 10, 280);
    trip(QStringLiteral("1AB2345"), day(7, 4), 0, 30, 40);
    trip(QStringLiteral("2CD0001"), day(7, 4), 99, 0, 0);
    const QStringList lines = log().monthlyTables(QStringLiteral("1AB2345"), QStringLiteral("DEMO"));
    // Twelve lines for this car, including the header, the March and April lines, the year line
    // and the closing rule.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], QStringLiteral("Měsíční součtové tabulky auta 1AB2345"));
    // The averages 400.00 and 10.00 are 800 km over two days and 10 private km over one.
    EXPECT_EQ(lines[7], QStringLiteral("  3       800.00        10.00      810.00         2.00         1.00"
                                       "       400.00        10.00      580.00"));
    // April has no business kilometres and no counted day; its 30 private kilometres are divided
    // by one.
    EXPECT_EQ(lines[8], QStringLiteral("  4         0.00        30.00       30.00         0.00         1.00"
                                       "         0.00        30.00       40.00"));
    // The year line gives 800, 40 and 840 km, leaves 26 spaces under the day and average columns,
    // then gives 580 + 40 = 620 minutes.
    EXPECT_EQ(lines[10], QStringLiteral("ROK       800.00        40.00      840.00") + QString(26, u' ') +
                             QStringLiteral("      620.00"));
    EXPECT_EQ(lines[11], QString(51, u'='));
}

// The file "Součtové tabulky auta  <car>.txt" byte for byte: two trips on one day count one
// day, a month without trips has no line, a month with private kilometres only divides by one,
// averages round their halves away from zero, other cars, sum rows and rows without a mark
// (a trip of an older version) are told apart.
TEST_F(TripLogTest, TheMonthlyTablesFileMatchesItsGoldenCopy) {
    // Inserts a trip with decimal kilometres straight into JIZDY; with marked false the mark is
    // null, as on an older row.
    const auto tripOf = [this](const char* car, QDate d, const char* km, const char* kms, int cas,
                               bool marked = true) {
        db::Query q(firm(), *tx_);
        q.setSql(QStringLiteral("insert into JIZDY (AIC, AUTO_SPZ, DATUM, PORADI, KM, KMS, CAS, SOUCTOVY_RADEK) "
                                "values (next value for GEN_JIZDY_AIC, :C, :D, 1, :KM, :KMS, :CAS, :S)"));
        q.setParams({{QStringLiteral("C"), QString::fromLatin1(car)}, {QStringLiteral("D"), d},
                     {QStringLiteral("KM"), *Decimal::parse(QString::fromLatin1(km))},
                     {QStringLiteral("KMS"), *Decimal::parse(QString::fromLatin1(kms))},
                     {QStringLiteral("CAS"), cas},
                     {QStringLiteral("S"), marked ? db::Value(QStringLiteral("F")) : db::Value()}});
        q.execute();
    };
    // Two trips on 4.1. must count as one day, and the second car's 6.1. trip must not count at
    // all.
    tripOf("1AB2345", day(4, 1), "100", "0", 60);
    tripOf("1AB2345", day(4, 1), "20.25", "0", 15);
    tripOf("1AB2345", day(6, 1), "10", "1.5", 20);
    tripOf("2CD0001", day(6, 1), "999", "9", 99);
    tripOf("1AB2345", day(3, 3), "410", "5", 300);
    // 10.3. and 7.4. carry private kilometres only, and 7.4. is unmarked.
    tripOf("1AB2345", day(10, 3), "0", "7.25", 20);
    tripOf("1AB2345", day(7, 4), "0", "30", 40, false);
    // Sum rows of 4.1. and 3.3. exist, so the tables must leave them out.
    log().rebuildDaySum(day(4, 1));
    log().rebuildDaySum(day(3, 3));
    tx_->commitRetaining();

    Tdp_jizdy2* w = openTrips();
    ASSERT_NE(w, nullptr);
    // A DUMP folder that is not there yet is made.
    QTemporaryDir temporary;
    const QString dump = QDir(temporary.path()).filePath(QStringLiteral("DUMP"));
    w->dumpDir = dump;
    Akt_program.firma = QStringLiteral("DEMO");
    w->Nacti_data();
    for (int r = 0; r < w->logic().model().rowCount(); ++r)
        if (w->logic().model().value(r, QStringLiteral("AUTO_SPZ")).trimmed() == u"1AB2345") w->setCurrentRow(r);
    const QString path = w->SouctoveTabulky();
    // The file name has two spaces before the car's mark, and the file lands in the newly made
    // DUMP folder.
    ASSERT_EQ(path, QDir(dump).filePath(QStringLiteral("Součtové tabulky auta  1AB2345.txt")));
    QFile written(path), golden(QStringLiteral(VORKA_SOURCE_DIR "/tests/vehicle/data/monthly_tables.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // The comparison is by bytes, so line ends and encoding must match the golden copy too.
    EXPECT_EQ(written.readAll().toStdString(), golden.readAll().toStdString());
}

TEST_F(TripLogTest, TheOdometerProposalFollowsTheCarsPreviousTripOnly) {
    const int a = trip(QStringLiteral("1AB2345"), day(4, 3), 410);
    const int b = trip(QStringLiteral("1AB2345"), day(6, 3), 20);
    TestDatabases::exec(firm(), {});
    {
        db::Query q(firm(), *tx_);
        q.setSql(QStringLiteral("update JIZDY set POC_STAV = 10000, KONC_STAV = 10410 where AIC = :A"));
        q.setParam(QStringLiteral("A"), a);
        q.execute();
    }
    trip(QStringLiteral("2CD0001"), day(5, 3), 5);
    // 1 << 30 as the AIC places the proposal after every trip of the day. The other car's 5.3.
    // trip is skipped, so 10410 comes from the first car's 4.3. trip.
    EXPECT_EQ(log().previousEnd(QStringLiteral("1AB2345"), day(5, 3), 1, 1 << 30), Decimal(10410));
    // Given its own AIC, the 4.3. trip has no trip before it.
    EXPECT_EQ(log().previousEnd(QStringLiteral("1AB2345"), day(4, 3), 1, a), std::nullopt);
    // Moving the later trip changes no reading.
    log().moveTrips({b}, -1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from JIZDY where KONC_STAV = 10410")), 1);
}

// The odometer through the life of a car's trips: each proposal is the end of the car's
// previous trip (by date, order and key), and no change rewrites a reading a trip holds.
TEST_F(TripLogTest, OdometerProposalsFollowTheCarsTripsAndNoReadingIsRewritten) {
    const auto reading = [this](int aic, int start, int end) {
        db::Query q(firm(), *tx_);
        q.setSql(QStringLiteral("update JIZDY set POC_STAV = :P, KONC_STAV = :K where AIC = :A"));
        q.setParams({{QStringLiteral("P"), start}, {QStringLiteral("K"), end}, {QStringLiteral("A"), aic}});
        q.execute();
    };
    // a runs 1000 to 1100 and b 1100 to 1300. The other car's readings of 50000 must never be
    // proposed for the first car.
    const int a = trip(QStringLiteral("1AB2345"), day(1, 3), 100);
    const int b = trip(QStringLiteral("1AB2345"), day(10, 3), 200);
    const int other = trip(QStringLiteral("2CD0001"), day(5, 3), 100);
    reading(a, 1000, 1100);
    reading(b, 1100, 1300);
    reading(other, 50000, 50100);
    // Lists the trips with a start of at least 1000, in key order, so sum rows and trips without
    // readings are left out.
    const auto readings = [this] {
        db::Query q(firm(), *tx_);
        q.setSql(QStringLiteral("select AIC, POC_STAV, KONC_STAV from JIZDY where SOUCTOVY_RADEK = 'F' "
                                "and POC_STAV >= 1000 order by AIC"));
        q.execute();
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1:%2:%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt());
        return out;
    };
    QStringList kept = readings();
    // '-' marks a date with no previous end.
    const auto proposed = [this](QDate d) {
        const auto end = log().previousEnd(QStringLiteral("1AB2345"), d, 1, 1 << 30);
        return end ? end->toString() : QStringLiteral("-");
    };
    // Changes a trip's DATUM through a Dataset and saves it with saveTrip, which also gets the old
    // date; the checks below show both days' sums are rebuilt.
    const auto editDate = [this](int aic, QDate from, QDate to) {
        db::Dataset row(firm(), *tx_);
        row.setSelectSql(QStringLiteral("select * from JIZDY where AIC = :A"));
        row.setParam(QStringLiteral("A"), aic);
        row.setUpdateSql(db::UpdateSql::forTable(firm(), QStringLiteral("JIZDY"), {QStringLiteral("AIC")}));
        row.open();
        row.edit();
        row.setField(QStringLiteral("DATUM"), to);
        log().saveTrip(row, from);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        QDate at;
        QString start;
    };
    // Each step changes the log, then checks one proposal and that no stored reading changed.
    // After b moves to 3.3. it precedes 5.3., giving 1300, and once b is deleted 20.3. falls back
    // to a's 1100. Once a moves to 11.3., nothing precedes 5.3. b is the second entry of kept in
    // key order, so its entry is removed with it.
    const Step steps[] = {
        {"a trip at the end", [] {}, day(20, 3), QStringLiteral("1300")},
        {"a trip in the middle", [] {}, day(5, 3), QStringLiteral("1100")},
        {"a trip before the first", [] {}, day(1, 2), QStringLiteral("-")},
        {"the last trip dated 3.3.",
         [&] {
             editDate(b, day(10, 3), day(3, 3));
             // Both days' sums are rebuilt.
             EXPECT_EQ(sums(day(10, 3)), QStringList{QStringLiteral("Součet za den 0 km|0|-")});
             EXPECT_EQ(sums(day(3, 3)), QStringList{QStringLiteral("Součet za den 200 km|200|-")});
         },
         day(5, 3), QStringLiteral("1300")},
        {"the last trip deleted", [&] { log().deleteTrips({b}); kept.removeAt(1); }, day(20, 3), QStringLiteral("1100")},
        {"the first trip moved after 5.3.", [&] { log().moveTrips({a}, 10); }, day(5, 3), QStringLiteral("-")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(proposed(step.at), step.start);
        EXPECT_EQ(readings(), kept);
    }
    // Regular trips chain from the car's last end, in date order.
    BulkTripParams p;
    p.car = QStringLiteral("1AB2345");
    p.route = QStringLiteral("BRNO");
    p.kmFrom = p.kmTo = QStringLiteral("400");
    p.cas = QStringLiteral("300");
    // Both days draw 400 km because the draw returns its lower bound, and 20.3. is chained first
    // although listed second.
    BulkTrips(firm(), *tx_).write({day(21, 3), day(20, 3)}, {}, p, [](int lo, int) { return lo; });
    // 20.3. starts at 1100 (the moved trip's end) and ends at 1500; 21.3. goes on to 1900.
    EXPECT_EQ(readings().mid(0, kept.size()), kept);
    EXPECT_EQ(readings().mid(kept.size()).size(), 2);
    EXPECT_EQ(proposed(day(20, 3)), QStringLiteral("1500"));
    EXPECT_EQ(proposed(day(25, 3)), QStringLiteral("1900"));
    tx_->commitRetaining();

    // The trip window proposes a new trip's start as car and date are typed; a typed start stays.
    Tdp_jizdy2* w = openTrips();
    ASSERT_NE(w, nullptr);
    QString atEnd, inMiddle, typed;
    // Runs once bt_dalsiClick opens the record window. editingFinished on car and date makes the
    // window propose POC_STAV.
    QTimer::singleShot(0, w->record(), [&] {
        Tzaz_jizda* r = w->record();
        r->setValue(QStringLiteral("AUTO_SPZ"), QStringLiteral("1AB2345"));
        Q_EMIT r->edit(QStringLiteral("AUTO_SPZ"))->editingFinished();
        auto* datum = r->edit(QStringLiteral("DATUM"));
        const auto dated = [datum](QDate d) {
            datum->setText(d.toString(QStringLiteral("d.M.yyyy")));
            Q_EMIT datum->editingFinished();
        };
        dated(day(25, 3));
        r->setValue(QStringLiteral("KM"), QStringLiteral("10"));
        // proposeEnd adds KM to the start: 1900 + 10 = 1910.
        r->proposeEnd();
        atEnd = r->value(QStringLiteral("POC_STAV")) + u'-' + r->value(QStringLiteral("KONC_STAV"));
        // On 15.3. the previous trip is a, now on 11.3., ending at 1100.
        dated(day(15, 3));
        inMiddle = r->value(QStringLiteral("POC_STAV"));
        r->setValue(QStringLiteral("POC_STAV"), QStringLiteral("5000"));
        dated(day(25, 3));
        typed = r->value(QStringLiteral("POC_STAV"));
        r->reject();
    });
    press([&] { w->bt_dalsiClick(); });
    EXPECT_EQ(atEnd, QStringLiteral("1900-1910"));
    EXPECT_EQ(inMiddle, QStringLiteral("1100"));
    EXPECT_EQ(typed, QStringLiteral("5000"));
}

TEST_F(TripLogTest, ANewTripFromTheMenuGetsItsRouteWeekdayOdometerAndDaySum) {
    Tdp_jizdy2* w = openTrips();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(editable(*w));
    QString proposed, dov, km, keptCar;
    bool pickShown = false;
    QTimer::singleShot(0, w->record(), [&] {
        Tzaz_jizda* r = w->record();
        r->setValue(QStringLiteral("AUTO_SPZ"), QStringLiteral("1AB2345"));
        // F2 whose pick is cancelled keeps the car.
        opener_->beforePickShown = [&](TDataPohled0& pick) {
            pickShown = true;
            QTimer::singleShot(0, &pick, [&pick] { pick.reject(); });
        };
        // F2 opens the car pick, and beforePickShown queues its rejection, so the pick is
        // cancelled.
        QTest::keyClick(r->edit(QStringLiteral("AUTO_SPZ")), Qt::Key_F2);
        opener_->beforePickShown = nullptr;
        keptCar = r->value(QStringLiteral("AUTO_SPZ"));
        r->setValue(QStringLiteral("ID"), QStringLiteral("BRNO"));
        // fillFromRoute draws KM from BRNO's 400..420 and fills purpose, customer and minutes, as
        // the count below checks.
        r->fillFromRoute();
        km = r->value(QStringLiteral("KM"));
        auto* datum = r->edit(QStringLiteral("DATUM"));
        datum->setText(day(4, 3).toString(QStringLiteral("d.M.yyyy")));
        // Leaving the date field sets DOV to that day's weekday text.
        Q_EMIT datum->editingFinished();
        dov = r->value(QStringLiteral("DOV"));
        r->setValue(QStringLiteral("KM"), QStringLiteral("410"));
        r->setValue(QStringLiteral("POC_STAV"), QStringLiteral("10000"));
        r->proposeEnd();
        proposed = r->value(QStringLiteral("KONC_STAV"));
        // OK saves the trip and rebuilds 4.3.'s sum; the list then stands on the sum row.
        r->bt_okClick();
    });
    press([&] { w->bt_dalsiClick(); });
    EXPECT_TRUE(pickShown);
    EXPECT_EQ(keptCar, QStringLiteral("1AB2345"));
    EXPECT_GE(km.toInt(), 400);
    EXPECT_LT(km.toInt(), 420);
    EXPECT_EQ(dov, TripLog::dayOfWeek(day(4, 3)));
    EXPECT_EQ(proposed, QStringLiteral("10410"));
    EXPECT_EQ(sums(day(4, 3)), QStringList{QStringLiteral("Součet za den 410 km|410|-")});
    EXPECT_EQ(w->currentValue(QStringLiteral("SOUCTOVY_RADEK")), QStringLiteral("T"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from JIZDY where UCEL = 'Obchodní jednání' and "
                                   "ZAKAZNIK_ID = 'ABC' and CAS = 300 and KONC_STAV = 10410")), 1);

    // Another car's trip that day: the one sum row totals both.
    trip(QStringLiteral("2CD0001"), day(4, 3), 25);
    // The directly inserted trip needs an explicit rebuild; the day's single row then totals 410 +
    // 25.
    log().rebuildDaySum(day(4, 3));
    tx_->commitRetaining();
    EXPECT_EQ(sums(day(4, 3)), QStringList{QStringLiteral("Součet za den 435 km|435|-")});

    // The monthly tables of the current car are written into the DUMP folder.
    w->dumpDir = menuEnv().dumpDir;
    w->Nacti_data();
    for (int r = 0; r < w->logic().model().rowCount(); ++r)
        if (w->logic().model().value(r, QStringLiteral("AUTO_SPZ")).trimmed() == u"1AB2345") w->setCurrentRow(r);
    const QString path = w->SouctoveTabulky();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Součtové tabulky auta  1AB2345.txt")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(QString::fromUtf8(written).contains(QStringLiteral("  3       410.00")));
    file.close();
    // A write the disk cuts short is said and leaves the tables of the last run.
    dialogs_.clear();
    {
        // Within this scope the tables cannot be written whole: SouctoveTabulky returns an empty
        // path and shows one message.
        const FileSizeLimit disk(100);
        EXPECT_TRUE(w->SouctoveTabulky().isEmpty());
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), written);
    file.close();
    EXPECT_EQ(dialogs_.shown().size(), 1);
    // A car's mark with a path in it still names a file in the DUMP folder.
    TestDatabases::exec(firm(), {QStringLiteral("UPDATE JIZDY SET AUTO_SPZ = '../X/1' WHERE AUTO_SPZ = '1AB2345'")});
    w->Nacti_data();
    for (int r = 0; r < w->logic().model().rowCount(); ++r)
        if (w->logic().model().value(r, QStringLiteral("AUTO_SPZ")).trimmed() == u"../X/1") w->setCurrentRow(r);
    // Path characters in the car's mark are replaced in the file name, so '../X/1' gives '_._X_1'
    // inside the DUMP folder.
    EXPECT_EQ(w->SouctoveTabulky(), QDir(w->dumpDir).filePath(QStringLiteral("Součtové tabulky auta  _._X_1.txt")));
}

// The database refuses a day's sum (a trigger stands in for any refusal): OK keeps the trip
// window open on the same edit with the reason and changes nothing; once the edit is one the
// database takes, the same window saves it.
TEST_F(TripLogTest, ASaveTheDatabaseRefusesKeepsTheTripWindowOpenAndChangesNothing) {
    const int a = trip(QStringLiteral("1AB2345"), day(4, 3), 410);
    log().rebuildDaySum(day(4, 3));
    tx_->commitRetaining();
    // The trigger refuses any sum row over 1000 km with E_SOUCET, and the window must show that
    // exception's text.
    TestDatabases::exec(firm(), {QStringLiteral("create exception E_SOUCET 'den je uzavřen'"),
                                 QStringLiteral("create trigger T_SOUCET for JIZDY before insert as begin "
                                                "if (new.SOUCTOVY_RADEK = 'T' and new.KM > 1000) then "
                                                "exception E_SOUCET; end")});
    // Folds the row count and the kilometre total into one number, so one comparison shows any
    // change: two rows of 410 km give 200820.
    const auto rows = [this] {
        return count(QStringLiteral("select count(*) from JIZDY")) * 100000 +
               count(QStringLiteral("select sum(KM) from JIZDY"));
    };
    const int before = rows();
    Tdp_jizdy2* w = openTrips();
    ASSERT_NE(w, nullptr);

    // A new trip of 900 km would make the day 1310 km.
    bool openAfterFailure = false;
    QString kept;
    QTimer::singleShot(0, w->record(), [&] {
        Tzaz_jizda* r = w->record();
        r->setValue(QStringLiteral("AUTO_SPZ"), QStringLiteral("2CD0001"));
        r->setValue(QStringLiteral("DATUM"), day(4, 3).toString(QStringLiteral("d.M.yyyy")));
        r->setValue(QStringLiteral("KM"), QStringLiteral("900"));
        // The refused OK must leave the window open, keep the typed 900 and change no row, as the
        // checks inside and after it show.
        r->bt_okClick();
        openAfterFailure = r->isVisible();
        kept = r->value(QStringLiteral("KM"));
        EXPECT_EQ(rows(), before);
        r->setValue(QStringLiteral("KM"), QStringLiteral("500"));
        // 500 km brings the day to 910, under the trigger's limit, so the same window saves.
        r->bt_okClick();
    });
    press([&] { w->bt_dalsiClick(); });
    EXPECT_TRUE(openAfterFailure);
    EXPECT_EQ(kept, QStringLiteral("900"));
    EXPECT_TRUE(dialogs_.texts().join(u'\n').contains(QStringLiteral("den je uzavřen")));
    EXPECT_EQ(sums(day(4, 3)), QStringList{QStringLiteral("Součet za den 910 km|910|-")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from JIZDY where AUTO_SPZ = '2CD0001'")), 1);

    // An edit moving the first trip to 5.3. with 1200 km is refused and cancelled: both days
    // keep their trips and sums.
    const int edited = rows();
    dialogs_.clear();
    // The list is reloaded and put on trip a before the edit window opens.
    w->Nacti_data();
    for (int r = 0; r < w->logic().model().rowCount(); ++r)
        if (w->logic().model().value(r, QStringLiteral("AIC")).toInt() == a) w->setCurrentRow(r);
    QTimer::singleShot(0, w->record(), [&] {
        Tzaz_jizda* r = w->record();
        r->setValue(QStringLiteral("DATUM"), day(5, 3).toString(QStringLiteral("d.M.yyyy")));
        r->setValue(QStringLiteral("KM"), QStringLiteral("1200"));
        // This edit would give 5.3. a 1200 km sum, which the trigger refuses, so a must stay on
        // 4.3. with its 410 km.
        r->bt_okClick();
        openAfterFailure = r->isVisible();
        r->reject();
    });
    press([&] { w->bt_opravaClick(); });
    EXPECT_TRUE(openAfterFailure);
    EXPECT_FALSE(dialogs_.texts().isEmpty());
    EXPECT_EQ(rows(), edited);
    EXPECT_EQ(count(QStringLiteral("select count(*) from JIZDY where AIC = %1 and KM = 410 and DATUM = '%2'")
                        .arg(a).arg(day(4, 3).toString(Qt::ISODate))), 1);
    EXPECT_EQ(sums(day(4, 3)), QStringList{QStringLiteral("Součet za den 910 km|910|-")});
    EXPECT_TRUE(sums(day(5, 3)).isEmpty());

    w->close();
    // The trigger and the exception are dropped once tx_ has committed, so later tests work on the
    // plain table.
    tx_->commit();
    TestDatabases::exec(firm(), {QStringLiteral("drop trigger T_SOUCET"), QStringLiteral("drop exception E_SOUCET")});
}

// Editing a trip: its route is retyped (the route is no key of the trips) and a holiday typed
// as "SV" is stored as typed.
TEST_F(TripLogTest, AnEditedTripTakesARetypedRouteAndKeepsATypedHoliday) {
    const int a = trip(QStringLiteral("1AB2345"), day(6, 7), 410);
    log().rebuildDaySum(day(6, 7));
    tx_->commitRetaining();
    Tdp_jizdy2* w = openTrips();
    ASSERT_NE(w, nullptr);
    w->Nacti_data();
    for (int r = 0; r < w->logic().model().rowCount(); ++r)
        if (w->logic().model().value(r, QStringLiteral("AIC")).toInt() == a) w->setCurrentRow(r);
    bool routeWritable = false;
    QTimer::singleShot(0, w->record(), [&] {
        Tzaz_jizda* r = w->record();
        // The route field stays writable when a trip is edited.
        routeWritable = !r->edit(QStringLiteral("ID"))->isReadOnly();
        r->setValue(QStringLiteral("ID"), QStringLiteral("PRAHA"));
        r->setValue(QStringLiteral("DOV"), QStringLiteral("SV"));
        r->bt_okClick();
    });
    press([&] { w->bt_opravaClick(); });
    EXPECT_TRUE(routeWritable);
    // DOV keeps the typed 'SV' instead of 6.7.'s weekday.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JIZDY where AIC = %1 and ID = 'PRAHA' and DOV = 'SV'").arg(a)), 1);
    w->close();
}

// The list's own functions as the user reaches them: "Přesun na další den" on the current
// trip only, delete of marked trips of two days, "Vygenerovat součtové řádky pro jednotlivé dny".
TEST_F(TripLogTest, TheTripsListMovesDeletesAndRegeneratesWithTheDaySums) {
    const int a = trip(QStringLiteral("1AB2345"), day(4, 3), 410);
    const int b = trip(QStringLiteral("2CD0001"), day(4, 3), 25);
    const int c = trip(QStringLiteral("1AB2345"), day(5, 3), 10);
    log().rebuildDaySum(day(4, 3));
    log().rebuildDaySum(day(5, 3));
    tx_->commitRetaining();
    Tdp_jizdy2* w = openTrips();
    ASSERT_NE(w, nullptr);
    w->Nacti_data();
    // Finds a trip's row in the list by its AIC, or returns -1.
    const auto rowOf = [w](int aic) {
        for (int r = 0; r < w->logic().model().rowCount(); ++r)
            if (w->logic().model().value(r, QStringLiteral("AIC")).toInt() == aic) return r;
        return -1;
    };
    // Looks up one of the list's actions by its object name.
    const auto action = [w](const char* name) {
        auto* act = w->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(act, nullptr) << name;
        return act;
    };
    w->setCurrentRow(rowOf(a));
    // A marked row is not moved with the current one.
    w->grid()->selectionModel()->select(w->logic().model().index(rowOf(b), 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Ctrl+J in the list, not only in the open function menu.
    w->show();
    // The list must be the active window before Ctrl+J is sent to its grid.
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w->grid(), Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(w->currentValue(QStringLiteral("AIC")), QString::number(a));
    // a moved from 4.3. to 5.3.: 4.3. keeps b's 25 km, and 5.3. has c's 10 plus a's 410.
    EXPECT_EQ(sums(day(4, 3)), QStringList{QStringLiteral("Součet za den 25 km|25|-")});
    EXPECT_EQ(sums(day(5, 3)), QStringList{QStringLiteral("Součet za den 420 km|420|-")});

    w->setCurrentRow(rowOf(b));
    w->grid()->selectionModel()->select(w->logic().model().index(rowOf(b), 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->grid()->selectionModel()->select(w->logic().model().index(rowOf(c), 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The queued Yes answers the delete question, so both marked trips are deleted.
    dialogs_.answer(DialogButton::Yes);
    w->bt_zrusitClick();
    EXPECT_EQ(sums(day(4, 3)), QStringList{QStringLiteral("Součet za den 0 km|0|-")});
    EXPECT_EQ(sums(day(5, 3)), QStringList{QStringLiteral("Součet za den 410 km|410|-")});
    // The list stands on the sum row of the last day.
    EXPECT_EQ(w->currentValue(QStringLiteral("SOUCTOVY_RADEK")), QStringLiteral("T"));
    EXPECT_EQ(w->currentValue(QStringLiteral("POPIS")), QStringLiteral("Součet za den 410 km"));

    // mnu_vygenerovat rebuilds the sums of w->year, so it is set to the test database's year.
    w->year = TestDatabases::year();
    action("mnu_vygenerovat")->trigger();
    // One sum row per day of that year: the existing rows are replaced, not added to.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JIZDY where SOUCTOVY_RADEK = 'T'")),
              QDate(w->year, 1, 1).daysInYear());
    EXPECT_EQ(sums(day(5, 3)), QStringList{QStringLiteral("Součet za den 410 km|410|-")});
}

// "Hromadné změny v databázi" sets the ticked columns on the marked trips only; the day's
// sum row keeps its texts.
TEST_F(TripLogTest, ABulkChangeSetsTheTickedColumnsOnTheMarkedTripsOnly) {
    trip(QStringLiteral("1AB2345"), day(4, 3), 410);
    trip(QStringLiteral("1AB2345"), day(5, 3), 20);
    trip(QStringLiteral("1AB2345"), day(6, 3), 30);
    log().rebuildDaySum(day(4, 3));
    tx_->commitRetaining();
    Tdp_jizdy2* w = openTrips();
    ASSERT_NE(w, nullptr);
    w->Nacti_data();
    // At least the three trips and the 4.3. sum row.
    ASSERT_GE(w->logic().model().rowCount(), 4);
    w->setCurrentRow(0);
    // The first three rows in the list's order: two trips and the sum row of 4.3.
    w->grid()->selectionModel()->select(
        QItemSelection(w->logic().model().index(0, 0), w->logic().model().index(2, 0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QStringList marked;
    for (int r = 0; r < 3; ++r)
        marked << w->logic().model().value(r, QStringLiteral("AIC")).toString();
    // Only the car and ucel are given; the rest of the change keeps its defaults.
    TripLog::BulkChange change;
    change.car = QStringLiteral("2CD0001");
    change.ucel = QStringLiteral("Servis");
    // askBulkChange replaces the question window and returns the change directly.
    w->askBulkChange = [&] { return std::optional<TripLog::BulkChange>(change); };
    w->HromadneZmeny();
    tx_->commitRetaining();
    const int markedTrips = count(
        QStringLiteral("select count(*) from JIZDY where AIC in (%1) and SOUCTOVY_RADEK = 'F'")
            .arg(marked.join(u',')));
    // Two of the three marked rows are trips; the third is the 4.3. sum row.
    EXPECT_EQ(markedTrips, 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from JIZDY where AUTO_SPZ = '2CD0001' and "
                                   "UCEL = 'Servis' and SOUCTOVY_RADEK = 'F'")),
              markedTrips);
    // The third trip was not marked, so it keeps the first car.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JIZDY where AUTO_SPZ = '1AB2345'")),
              3 - markedTrips);
    // The sum row was marked too, but it keeps AUTO_SPZ '-' and no purpose.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JIZDY where SOUCTOVY_RADEK = 'T' and "
                                   "AUTO_SPZ = '-' and UCEL is null")), 1);
}

}  // namespace
