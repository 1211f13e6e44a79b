/*
 * Tests the year calendar's grid arithmetic and picking rules, then BulkTrips writing a route's
 * trip on each picked day, and then the dialog and menu items that drive it. Each BulkTripsTest
 * case starts from the fixture's two cars and route BRNO, adds trips straight into JIZDY, calls
 * BulkTrips::write or the dialog, and reads the table back through trips() and sums(). Every write
 * is given a draw function, and fixedDraw pins the drawn kilometres and minutes, so the expected
 * odometer chains can be stated exactly. Dialog tests queue their clicks with
 * QTimer::singleShot(0) before the call that opens a modal window, because that call returns only
 * once the window is closed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

#include "TripLogFixture.h"
#include "support/RecordingMainWindowLink.h"
#include "vehicle/BulkTrips.h"
#include "vehicle/VehicleMenu.h"
#include "vehicle/YearCalendar.h"
#include "vehicle/ui/TFHromadne_pridani_jizd.h"
#include "vehicle/ui/TFKalendar.h"
#include "vehicle/ui/TFPrehledJIzd.h"
#include "vehicle/ui/VehicleMenuWidgets.h"

namespace {

// The loop checks that each year's 1 January lands in its weekday's column and that the cell
// before it is empty. It also checks that every month's last day fits below kColumns and that the
// column header carries the same text as TripLog::dayOfWeek.
TEST(YearCalendarRules, TheFirstOfEachMonthStandsInTheColumnOfItsWeekday) {
    // 1 January 2024 Monday, 2025 Wednesday, 2026 Thursday, 2027 Friday, 2028 Saturday.
    const std::pair<int, int> firstColumns[] = {{2024, 1}, {2025, 3}, {2026, 4}, {2027, 5},
                                                {2028, 6}};
    for (const auto& [year, column] : firstColumns) {
        SCOPED_TRACE(year);
        EXPECT_EQ(YearCalendar::columnOf(QDate(year, 1, 1)), column);
        EXPECT_EQ(YearCalendar::dateAt(year, 1, column), QDate(year, 1, 1));
        EXPECT_FALSE(YearCalendar::dateAt(year, 1, column - 1).isValid());
        // In every year at least one month must begin in column 1, which pins Monday of the first
        // week to column 1 in the grid.
        bool someMonthInColumnOne = false;
        for (int m = 1; m <= 12; ++m) {
            const QDate last(year, m, QDate(year, m, 1).daysInMonth());
            EXPECT_EQ(YearCalendar::dateAt(year, m, YearCalendar::columnOf(last)), last);
            EXPECT_LT(YearCalendar::columnOf(last), YearCalendar::kColumns);
            someMonthInColumnOne |= YearCalendar::columnOf(QDate(year, m, 1)) == 1;
        }
        EXPECT_TRUE(someMonthInColumnOne);
        EXPECT_EQ(YearCalendar::columnHeader(YearCalendar::columnOf(QDate(year, 1, 1))),
                  TripLog::dayOfWeek(QDate(year, 1, 1)));
    }
    EXPECT_FALSE(YearCalendar::dateAt(2026, 0, 5).isValid());   // the header row
    EXPECT_FALSE(YearCalendar::dateAt(2026, 2, 37).isValid());  // past February's end
}

TEST(YearCalendarRules, PicksFollowTheModeAndHolidaysAreRed) {
    YearCalendar c(2026);
    c.holidays = YearCalendar::czechHolidays();
    const QDate d(2026, 3, 10), e(2026, 3, 4);
    // Toggle picks an unpicked day, while Add and Remove only set or clear, so the second Add on
    // 4.3. changes nothing.
    c.click(d, YearCalendar::Mode::Toggle);
    c.click(e, YearCalendar::Mode::Add);
    c.click(e, YearCalendar::Mode::Add);
    EXPECT_EQ(c.chosen(), (QList<QDate>{e, d}));  // sorted as dates, never twice
    c.click(d, YearCalendar::Mode::Toggle);       // picked twice in "+/-": unpicked
    c.click(e, YearCalendar::Mode::Remove);
    // Remove on a day that was never picked is accepted and leaves the list as it was.
    c.click(QDate(2026, 3, 5), YearCalendar::Mode::Remove);
    EXPECT_TRUE(c.chosen().isEmpty());
    // The fixed holidays fall on the same days every year.
    for (int year = 2024; year <= 2026; ++year) {
        // Each listed date, with the year appended and read back by parseDate, must be a holiday
        // in all three years, and each day next to one must not.
        for (const QString& h : {"1.1.", "1.5.", "8.5.", "5.7.", "6.7.", "28.9.", "28.10.", "17.11.",
                                 "24.12.", "25.12.", "26.12."})
            EXPECT_TRUE(c.isHoliday(YearCalendar::parseDate(h + QString::number(year))))
                << h.toStdString() << year;
        for (const QString& h : {"2.1.", "5.8.", "29.9.", "27.12."})
            EXPECT_FALSE(c.isHoliday(YearCalendar::parseDate(h + QString::number(year))))
                << h.toStdString() << year;
    }
    EXPECT_FALSE(c.isRed(QDate(2026, 3, 4)));  // a Wednesday
    EXPECT_TRUE(c.isRed(QDate(2026, 3, 7)));   // a Saturday
    // dateText writes day and month without leading zeros, and parseDate gives an invalid date for
    // text without a year.
    EXPECT_EQ(YearCalendar::dateText(QDate(2026, 7, 5)), "5.7.2026");
    EXPECT_FALSE(YearCalendar::parseDate("5.7.").isValid());
}

// Adds helpers for the route parameters, a one-line-per-trip dump of a car's rows, raw SQL in the
// fixture's transaction and a fixed draw.
class BulkTripsTest : public TripLogFixture {
protected:
    // Returns the parameters BulkTrips::fillFromRoute derives from route BRNO for the first car.
    // The EXPECT fails the test if the route cannot be filled.
    BulkTripParams brno() {
        BulkTripParams p;
        p.car = QStringLiteral("1AB2345");
        p.route = QStringLiteral("BRNO");
        EXPECT_TRUE(BulkTrips(firm(), *tx_).fillFromRoute(p));
        return p;
    }
    // "date|km|kms|cas|poc|konc" of the car's trips.
    QStringList trips(const QString& car = QStringLiteral("1AB2345")) {
        // Rows come in date then key order, not by PORADI. Each line also ends with the route ID
        // and the sum-row mark, e.g. 4.3.|410|0|0|10000|10410|BRNO|F.
        db::Query q(firm(), *tx_);
        q.setSql(QStringLiteral("select DATUM, KM, KMS, CAS, POC_STAV, KONC_STAV, ID, SOUCTOVY_RADEK "
                                "from JIZDY where AUTO_SPZ = :C order by DATUM, AIC"));
        q.setParam(QStringLiteral("C"), car);
        q.execute();
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                       .arg(q.value(0).toDate().toString(QStringLiteral("d.M.")))
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toInt())
                       .arg(q.value(3).toInt())
                       .arg(q.value(4).toInt())
                       .arg(q.value(5).toInt())
                       .arg(q.value(6).trimmed(), q.value(7).trimmed());
        return out;
    }
    // Draws the lower bound, or the upper one less one when `high`.
    void sql(const QString& text) {
        // Runs one statement in tx_ with no parameters, so callers splice values in with arg().
        db::Query q(firm(), *tx_);
        q.setSql(text);
        q.execute();
    }
    // With high set and a range wider than one it returns hi - 1, the top of a half-open draw:
    // 400..420 km gives 419 and 285..315 min gives 314. Otherwise it returns lo, also when hi
    // equals lo.
    static TripLog::Draw fixedDraw(bool high) {
        return [high](int lo, int hi) { return high && hi > lo ? hi - 1 : lo; };
    }
};

TEST_F(BulkTripsTest, WritesEachPickedDayOnceChainingTheOdometerWithTheDaySums) {
    // The first car's route trip on 4.3. gets readings 10000..10410, giving the written trips an
    // end to chain from.
    const int first = trip(QStringLiteral("1AB2345"), day(4, 3), 410);
    sql(QStringLiteral("update JIZDY set ID = 'BRNO', POC_STAV = 10000, KONC_STAV = 10410 "
                       "where AIC = %1").arg(first));
    // Another car's trip on 10.3. must count in that day's sum but never in the first car's
    // odometer chain.
    trip(QStringLiteral("2CD0001"), day(10, 3), 25);
    BulkTrips bulk(firm(), *tx_);
    // routeDays finds the days that already hold a trip of this car on this route.
    EXPECT_EQ(bulk.routeDays(QStringLiteral("1AB2345"), QStringLiteral("BRNO")),
              QList<QDate>{day(4, 3)});
    BulkTripParams p = brno();
    // kmFrom, cas and customer come from the route row the fixture inserts.
    EXPECT_EQ(p.kmFrom, "400");
    EXPECT_EQ(p.cas, "300");
    EXPECT_EQ(p.customer, "ABC");
    p.kmsFrom = p.kmsTo = QString();  // empty private kilometres are none

    // The days are passed out of order; the readings below show they are chained in date order.
    const int written =
        bulk.write({day(24, 3), day(4, 3), day(10, 3), day(17, 3)}, {}, p, fixedDraw(true));
    EXPECT_EQ(written, 3);  // 4.3. already holds the route's trip
    // fixedDraw(true) gives 419 km and 314 min for each trip, and the starts chain 10410, 10829,
    // 11248, each previous start plus 419.
    EXPECT_EQ(trips(), (QStringList{"4.3.|410|0|0|10000|10410|BRNO|F",
                                    "10.3.|419|0|314|10410|10829|BRNO|F",
                                    "17.3.|419|0|314|10829|11248|BRNO|F",
                                    "24.3.|419|0|314|11248|11667|BRNO|F"}));
    // 10.3. sums both cars, 419 + 25 = 444, while daySumText gives the first car's 419 alone as
    // decimal text.
    EXPECT_EQ(sums(day(10, 3)), QStringList{"Součet za den 444 km|444|-"});
    EXPECT_EQ(sums(day(17, 3)), QStringList{"Součet za den 419 km|419|-"});
    EXPECT_EQ(bulk.daySumText(QStringLiteral("1AB2345"), day(10, 3)), "419.0");
}

// Readings typed by hand stay; a written trip starts where the car's trip before it ends,
// also when that trip lies between two written days or later on the day before.
TEST_F(BulkTripsTest, EachWrittenTripStartsAtTheEndOfTheCarsTripBeforeIt) {
    // Inserts a 10 km trip of the first car on day d, sets its PORADI (or null) and gives it
    // readings end - 10 to end, so each hand-typed trip ends at a round value.
    const auto reading = [&](int d, std::optional<int> order, int end) {
        const int aic = trip(QStringLiteral("1AB2345"), day(d, 3), 10);
        sql(QStringLiteral("update JIZDY set PORADI = %1, POC_STAV = %2, KONC_STAV = %3 where AIC = %4")
                .arg(order ? QString::number(*order) : QStringLiteral("null"))
                .arg(end - 10).arg(end).arg(aic));
    };
    reading(1, 1, 10000);
    reading(5, 1, 20000);
    reading(10, 2, 30000);             // after the new trip of 10.3. (order 1)
    reading(17, std::nullopt, 40000);  // no order: not before the new trip of its own day
    reading(24, 0, 50000);             // before the new trip of its day
    // fixedDraw(false) gives 400 km and 285 min per trip.
    BulkTrips(firm(), *tx_).write({day(17, 3), day(3, 3), day(10, 3), day(24, 3), day(31, 3)}, {},
                                  brno(), fixedDraw(false));
    // 3.3. starts at 1.3.'s 10000. 10.3. starts at 5.3.'s 20000 because the order-2 trip comes
    // after it. 17.3. follows that order-2 trip at 30000, 24.3. follows its own order-0 trip at
    // 50000, and 31.3. follows the new 24.3. trip at 50400. No hand-typed reading changes.
    EXPECT_EQ(trips(), (QStringList{"1.3.|10|0|0|9990|10000||F", "3.3.|400|0|285|10000|10400|BRNO|F",
                                    "5.3.|10|0|0|19990|20000||F", "10.3.|10|0|0|29990|30000||F",
                                    "10.3.|400|0|285|20000|20400|BRNO|F",
                                    "17.3.|10|0|0|39990|40000||F",
                                    "17.3.|400|0|285|30000|30400|BRNO|F",
                                    "24.3.|10|0|0|49990|50000||F",
                                    "24.3.|400|0|285|50000|50400|BRNO|F",
                                    "31.3.|400|0|285|50400|50800|BRNO|F"}));
    // The same starts as the proposal for a single new trip gives.
    db::Query q(firm(), *tx_);
    q.setSql(QStringLiteral("select DATUM, AIC, POC_STAV from JIZDY where ID = 'BRNO'"));
    q.execute();
    TripLog log(firm(), *tx_);
    // The AIC argument orders trips of the same date and order; given the written trip's own key,
    // previousEnd looks only at trips placed before it.
    while (q.next())
        EXPECT_EQ(log.previousEnd(QStringLiteral("1AB2345"), q.value(0).toDate(), 1, int(q.value(1).toInt())),
                  q.value(2).toDecimal());
}

TEST_F(BulkTripsTest, RefusesTextThatIsNoNumberAndKeepsTimeFromGoingNegative) {
    BulkTripParams p = brno();
    p.kmsTo = QStringLiteral("abc");
    BulkTrips bulk(firm(), *tx_);
    // check returns the message for a field that is no number, and write refuses the same
    // parameters with std::invalid_argument before any row is written.
    EXPECT_EQ(BulkTrips::check(p), "\"abc\" v poli soukromé do není číslo.");
    EXPECT_THROW(bulk.write({day(2, 3)}, {}, p, fixedDraw(false)), std::invalid_argument);
    EXPECT_TRUE(trips().isEmpty());

    p.kmsTo = QString();
    p.cas = QStringLiteral("10");
    p.kmFrom = QStringLiteral("50");
    p.kmTo = QStringLiteral("60");
    // The car has no earlier trip, so the first written trip starts at 0 and the next one starts
    // at its end, 50, ending at 50 + 57 = 107.
    bulk.write({day(2, 3)}, {}, p, fixedDraw(false));
    bulk.write({day(3, 3)}, {}, p, fixedDraw(true));
    // 50 to 60 km: 50 up to 57 (15 % above the lower bound); 10 min less 15 stays at 0.
    EXPECT_EQ(trips(), (QStringList{"2.3.|50|0|0|0|50|BRNO|F", "3.3.|57|0|24|50|107|BRNO|F"}));
}

TEST_F(BulkTripsTest, AnUnmarkedDayOfTheRouteLosesItsTripAndItsSum) {
    trip(QStringLiteral("1AB2345"), day(4, 3), 410);
    sql(QStringLiteral("update JIZDY set ID = 'BRNO'"));
    // The 4.3. sum row exists before the write so the test can see it rebuilt.
    TripLog(firm(), *tx_).rebuildDaySum(day(4, 3));
    // The second list holds days unmarked in the calendar: the car's route trip on 4.3. is deleted
    // and its sum rebuilt to 0. With no earlier trip left, 5.3. starts at 0.
    BulkTrips(firm(), *tx_).write({day(5, 3)}, {day(4, 3)}, brno(), fixedDraw(false));
    EXPECT_EQ(trips(), QStringList{"5.3.|400|0|285|0|400|BRNO|F"});
    EXPECT_EQ(sums(day(4, 3)), QStringList{"Součet za den 0 km|0|-"});
}

// A failure on the third picked day, after the unmarked day's trip was deleted and two trips
// with their sums were written: the whole write is taken back and no day key stays behind.
TEST_F(BulkTripsTest, AFailureMidwayTakesBackEveryTripDeletionAndSum) {
    trip(QStringLiteral("1AB2345"), day(4, 3), 410);
    sql(QStringLiteral("update JIZDY set ID = 'BRNO'"));
    TripLog(firm(), *tx_).rebuildDaySum(day(4, 3));
    // This committed state is what the failed write must leave behind.
    tx_->commitRetaining();
    const QStringList before = trips(), sumsBefore = sums();
    int draws = 0;
    // Two draws a day (kilometres, minutes): the fifth is the third day's.
    const TripLog::Draw failing = [&draws](int lo, int) {
        if (++draws == 5) throw std::runtime_error("injected");
        return lo;
    };
    EXPECT_THROW(BulkTrips(firm(), *tx_).write({day(10, 3), day(17, 3), day(24, 3)}, {day(4, 3)},
                                               brno(), failing),
                 std::runtime_error);
    // The count shows the write stopped at the throwing draw and drew nothing more.
    EXPECT_EQ(draws, 5);
    EXPECT_EQ(trips(), before);
    EXPECT_EQ(sums(), sumsBefore);
    // ZAMEK holds the day keys taken while sums are rebuilt, and it must be empty after the
    // failure too.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ZAMEK")), 0);
}

// A VehicleMenu::Ui that opens no window and only keeps the year each menu item passes; progress()
// returns null.
class RecordingWindows : public VehicleMenu::Ui {
public:
    TwoBarProgress* progress() override { return nullptr; }
    void showLines(const QStringList&) override {}
    void bulkTrips(db::Database&, int year) override { bulkYear = year; }
    void calendar(int year) override { calendarYear = year; }
    int bulkYear = 0, calendarYear = 0;
};

TEST_F(BulkTripsTest, TheMenuOpensBothInTheAccountingYear) {
    RecordingWindows ui;
    // The menu reads its environment through the lambda, so the fixture's menuEnv supplies the
    // accounting year.
    VehicleMenu menu([this] { return menuEnv(); }, ui, dialogs_);
    menu.registerHandlers(dispatcher_);
    EXPECT_EQ(run("mnu_jizdyhromadne"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(run("mnu_kalendar"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(ui.bulkYear, TestDatabases::year());
    EXPECT_EQ(ui.calendarYear, TestDatabases::year());
    ModuleMenuEnv none;
    EXPECT_EQ(VehicleMenu::accountingYear(none), 2015);
}

// The dialog as a user goes through it: the route fills the fields, GENEROVAT marks the
// route's day, three days are picked, resting on 4.3. shows its trip, ZAPSAT writes three.
TEST_F(BulkTripsTest, TheDialogPicksDaysInTheCalendarAndWritesThem) {
    const int first = trip(QStringLiteral("1AB2345"), day(4, 3), 410);
    sql(QStringLiteral("update JIZDY set ID = 'BRNO' where AIC = %1").arg(first));
    tx_->commitRetaining();
    // The dialog gets the firm, the accounting year and the fixture's recording dialogs, so its
    // messages can be read back from dialogs_.
    TFHromadne_pridani_jizd d(firm(), TestDatabases::year(), dialogs_);
    // A fixed draw keeps the written kilometres and minutes deterministic.
    d.draw = fixedDraw(false);
    d.show();
    d.field(QStringLiteral("SPZ"))->setText(QStringLiteral("1AB2345"));
    d.field(QStringLiteral("ID TRASY"))->setText(QStringLiteral("BRNO"));
    // RouteExit fills the trip fields from route BRNO, as leaving the route field does.
    d.RouteExit();
    EXPECT_EQ(d.field(QStringLiteral("km do"))->text(), "420");
    EXPECT_EQ(d.field(QStringLiteral("Účel"))->text(), "Obchodní jednání");
    EXPECT_EQ(d.ZapsatClick(), 0);  // nothing generated yet

    QString overviewSum, calendarTitle;
    bool routeDayMarked = false, holidayRed = false;
    // Queued before GenerovatClick, which opens the calendar modally. The lambda runs inside that
    // window's event loop and must end with accept() so GenerovatClick returns.
    QTimer::singleShot(0, &d, [&] {
        TFKalendar* k = d.calendar();
        ASSERT_NE(k, nullptr);
        calendarTitle = k->windowTitle();
        const QDate marked = day(4, 3);
        // Row 3 is March because row 0 holds the headers. The route's day is set in bold, and
        // 1.5., a holiday, is drawn in red in row 5.
        routeDayMarked = k->grid()->item(3, YearCalendar::columnOf(marked))->font().bold();
        holidayRed = k->grid()->item(5, YearCalendar::columnOf(day(1, 5)))->foreground().color() ==
                     QColor(Qt::red);
        for (int dd : {10, 17, 24}) k->clickDay(day(dd, 3));
        // hoverResult is the day the mouse is taken to rest on. Emitting hovered() makes the
        // dialog show that day's sum, 410.0 for the BRNO trip on 4.3.
        k->hoverResult = YearCalendar::dateText(marked);
        Q_EMIT k->hovered();
        overviewSum = d.overview()->sumField()->text();
        k->accept();
    });
    d.GenerovatClick();
    EXPECT_EQ(calendarTitle, QStringLiteral("Kalendář %1").arg(TestDatabases::year()));
    EXPECT_TRUE(routeDayMarked);
    EXPECT_TRUE(holidayRed);
    EXPECT_EQ(overviewSum, "410.0");
    EXPECT_FALSE(d.overview()->isVisible());
    // Another route typed after the generation writes and deletes nothing: the days were
    // picked for BRNO.
    d.field(QStringLiteral("ID TRASY"))->setText(QStringLiteral("PRAHA"));
    EXPECT_EQ(d.ZapsatClick(), 0);
    EXPECT_TRUE(dialogs_.texts().last().contains(QStringLiteral("GENEROVAT")));
    EXPECT_EQ(trips().size(), 1);
    d.field(QStringLiteral("ID TRASY"))->setText(QStringLiteral("BRNO"));
    // Back on BRNO the three picked days are written; 4.3. is not among them, so its trip stays as
    // it was.
    EXPECT_EQ(d.ZapsatClick(), 3);
    tx_->commitRetaining();
    EXPECT_EQ(trips().size(), 4);
    // One sum row for each written day; 4.3. has none because its trip was inserted directly and
    // never rebuilt.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JIZDY where SOUCTOVY_RADEK = 'T'")), 3);
    // A successful write clears the picked days.
    EXPECT_TRUE(d.calendar()->calendar.chosen().isEmpty());
}

// A new user's way through the menu: "Hromadné přidání jízd" opens the dialog for the
// accounting year, BRNO fills it, three days are picked, ZAPSAT writes them chained on the
// odometer, and the car's tables in "Jízdy" count four days in March.
TEST_F(BulkTripsTest, FromTheMenuItemToTheCarsTablesAsANewUserGoes) {
    // The route trip on 4.3. gets readings and a sum, and is committed before the menu opens the
    // dialog.
    const int first = trip(QStringLiteral("1AB2345"), day(4, 3), 410);
    sql(QStringLiteral("update JIZDY set ID = 'BRNO', POC_STAV = 10000, KONC_STAV = 10410 where AIC = %1")
            .arg(first));
    TripLog(firm(), *tx_).rebuildDaySum(day(4, 3));
    tx_->commitRetaining();
    // VehicleMenuWidgets opens the real windows, so the dialog is found as the active modal
    // widget.
    VehicleMenuWidgets windows(nullptr);
    VehicleMenu menu([this] { return menuEnv(); }, windows, dialogs_);
    menu.registerHandlers(dispatcher_);
    int written = -1;
    // Runs once run() below has opened the dialog modally; it drives the dialog and closes it with
    // accept() so run() returns.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TFHromadne_pridani_jizd*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->field(QStringLiteral("SPZ"))->setText(QStringLiteral("1AB2345"));
        d->field(QStringLiteral("ID TRASY"))->setText(QStringLiteral("BRNO"));
        d->RouteExit();
        // Queued with the dialog as context, it runs once GenerovatClick opens the calendar. It
        // picks three March days of the accounting year and closes the calendar so GenerovatClick
        // can return.
        QTimer::singleShot(0, d, [d] {
            for (int dd : {10, 17, 24}) d->calendar()->clickDay(QDate(TestDatabases::year(), 3, dd));
            d->calendar()->accept();
        });
        d->GenerovatClick();
        written = d->ZapsatClick();
        d->accept();
    });
    EXPECT_EQ(run("mnu_jizdyhromadne"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(written, 3);
    tx_->commitRetaining();
    const QStringList all = trips();
    ASSERT_EQ(all.size(), 4);
    // Each row after the first must start where the row before ended and end at its start plus its
    // kilometres, which are drawn from 400 to below 420.
    for (int i = 1; i < all.size(); ++i) {
        const QStringList now = all[i].split(u'|'), before = all[i - 1].split(u'|');
        EXPECT_GE(now[1].toInt(), 400);
        EXPECT_LT(now[1].toInt(), 420);
        EXPECT_EQ(now[4], before[5]) << all[i].toStdString();  // starts at the last end
        EXPECT_EQ(now[5].toInt(), now[4].toInt() + now[1].toInt());
        // Every day in the list has exactly one sum row: 4.3. from the rebuild above, the others
        // written with their trips.
        EXPECT_EQ(sums(day(now[0].section(u'.', 0, 0).toInt(), 3)).size(), 1);
    }

    // Putting the list on the first car's row makes SouctoveTabulky write that car's tables into
    // the DUMP folder and return the path.
    Tdp_jizdy2* w = openTrips();
    ASSERT_NE(w, nullptr);
    w->dumpDir = menuEnv().dumpDir;
    w->Nacti_data();
    for (int r = 0; r < w->logic().model().rowCount(); ++r)
        if (w->logic().model().value(r, QStringLiteral("AUTO_SPZ")).trimmed() == u"1AB2345") w->setCurrentRow(r);
    QFile file(w->SouctoveTabulky());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Lines end in CR LF, and the March line begins with the month number right-aligned in three
    // places.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    const auto march = std::find_if(lines.begin(), lines.end(),
                                    [](const QString& l) { return l.startsWith(QStringLiteral("  3 ")); });
    ASSERT_NE(march, lines.end());
    // The fifth number of a month line counts the days with trips: 4.3., 10.3., 17.3. and 24.3.
    // give 4.00.
    EXPECT_EQ(march->split(u' ', Qt::SkipEmptyParts).value(4), QStringLiteral("4.00"));
}

// The main menu's calendar shows the accounting year and puts the day the mouse rests on into
// the main window's status line.
TEST_F(BulkTripsTest, TheMenuCalendarReportsTheRestingDayInTheStatusLine) {
    // mainWindow.statuses is where the test reads the texts sent to the main window's status line.
    RecordingMainWindowLink mainWindow;
    VehicleMenuWidgets windows(nullptr);
    VehicleMenu menu([this] { return menuEnv(); }, windows, dialogs_);
    menu.registerHandlers(dispatcher_);
    QString title;
    QTimer::singleShot(0, [&] {
        // The menu item opens the calendar modally, so the queued lambda finds it as the active
        // modal widget.
        auto* k = qobject_cast<TFKalendar*>(QApplication::activeModalWidget());
        ASSERT_NE(k, nullptr);
        title = k->windowTitle();
        // The rested-on day must reach the status line unchanged, exactly once.
        k->hoverResult = QStringLiteral("4.3.%1").arg(TestDatabases::year());
        Q_EMIT k->hovered();
        k->accept();
    });
    EXPECT_EQ(run("mnu_kalendar"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(title, QStringLiteral("Kalendář %1").arg(TestDatabases::year()));
    EXPECT_EQ(mainWindow.statuses, QStringList{QStringLiteral("4.3.%1").arg(TestDatabases::year())});
}

}  // namespace
