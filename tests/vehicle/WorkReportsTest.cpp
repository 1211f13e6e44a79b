/*
 * Checks the work-report rules and windows: the duration and price helpers of WorkReports, the
 * rate, job and report windows opened from the menu, and the named datasets of the Tdm2 data
 * module. As these cases fix it, a price is the hourly rate times minutes over 60, rounded to
 * whole crowns with halves going up. The window test is one scenario whose steps build on each
 * other: a rate, then a job, then a report priced from both, then edits through the job's window.
 * Each record window is driven from a zero-delay timer queued before the click that opens it, and
 * checks read the database through scalar in the fixture's transaction.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "vehicle/Tdm2.h"
#include "support/ModuleWindowsTest.h"
#include "vehicle/WorkReports.h"
#include "vehicle/ui/Tdp_hod_saz.h"
#include "vehicle/ui/Tdp_vykaz_prace.h"
#include "vehicle/ui/Tdp_zakp.h"
#include "vehicle/ui/Tzaz_hod_saz.h"
#include "vehicle/ui/Tzaz_vykaz_prace.h"
#include "vehicle/ui/Tzaz_zakp.h"
#include "vehicle/ui/VehicleAndJobWindows.h"

namespace {

TEST(WorkReportRules, DurationsAndPrices) {
    // Hours and minutes split at the colon: 2:30 is 2*60+30 = 150; text without a colon, or with a
    // part that is not a number, gives no value.
    EXPECT_EQ(WorkReports::minutesOf(QStringLiteral("2:30")), 150);
    EXPECT_EQ(WorkReports::minutesOf(QStringLiteral("0:25")), 25);
    EXPECT_EQ(WorkReports::minutesOf(QStringLiteral("150")), std::nullopt);
    EXPECT_EQ(WorkReports::minutesOf(QStringLiteral("2:x")), std::nullopt);
    // Minutes are not zero-padded: 65 gives 1:5, not 1:05.
    EXPECT_EQ(WorkReports::durationText(95), QStringLiteral("1:35"));
    EXPECT_EQ(WorkReports::durationText(65), QStringLiteral("1:5"));
    EXPECT_EQ(WorkReports::durationText(25), QStringLiteral("0:25"));
    struct Case { int rate, minutes, crowns; };
    // Each case is rate per hour, minutes, expected crowns: 400*150/60 = 1000; 100*25/60 = 41.67
    // rounds to 42; 400*25/60 = 166.67 to 167; 6*5/60 and 1*30/60 are both 0.5 and round up to 1;
    // a zero rate gives 0.
    const Case cases[] = {{400, 150, 1000}, {100, 25, 42}, {400, 25, 167}, {6, 5, 1}, {1, 30, 1}, {0, 60, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(WorkReports::price(Decimal(c.rate), c.minutes), Decimal(c.crowns)) << c.rate << "/" << c.minutes;
}

class WorkReportsTest : public ModuleWindowsTest {
protected:
    // Base setup first, then the four work tables are emptied so that the counts and the single
    // report row relied on below are exact.
    void SetUp() override {
        ModuleWindowsTest::SetUp();
        TestDatabases::exec(firm(), {QStringLiteral("DELETE FROM VYKAZ_PRACE"), QStringLiteral("DELETE FROM ZAKP"),
                                     QStringLiteral("DELETE FROM HOD_SAZ"), QStringLiteral("DELETE FROM VYUCTOVANI")});
        RegisterVehicleAndJobWindows(*opener_);
    }
    // Picks the row whose field has the value in the next pick window.
    void pickRow(const QString& field, const QString& value) {
        // Field and value are copied into the hook because the timer fires after pickRow has
        // returned. The loop does not stop at a match, so the last matching row is chosen, and
        // Enter is pressed even when no row matched.
        opener_->beforePickShown = [field, value](TDataPohled0& w) {
            QTimer::singleShot(0, &w, [&w, field, value] {
                for (int r = 0; r < w.logic().model().rowCount(); ++r)
                    if (w.logic().model().value(r, field).trimmed() == value) w.setCurrentRow(r);
                w.Enter_pressed();
            });
        };
    }
    // Returns the first column of the first row, trimmed, or an empty string when there is no row;
    // reading through the fixture's transaction, it sees changes not yet committed.
    QString scalar(const QString& sql) {
        db::Query q(firm(), *tx_);
        q.setSql(sql);
        q.execute();
        return q.next() ? q.value(0).trimmed() : QString();
    }
};

TEST_F(WorkReportsTest, AReportPricesItsTimeAtThePickedRateAndWarnsOnAClosedJob) {
    // Rate PROG 400 Kč/hod.
    EXPECT_EQ(run("mnu_hodSaz"), MenuDispatcher::Outcome::Ran);
    auto* rates = qobject_cast<Tdp_hod_saz*>(opener_->window(QStringLiteral("HOD_SAZ")));
    ASSERT_NE(rates, nullptr);
    QTimer::singleShot(0, rates->record(), [&] {
        rates->record()->setValue(QStringLiteral("ID_SAZ"), QStringLiteral("PROG"));
        rates->record()->setValue(QStringLiteral("POPIS"), QStringLiteral("Programování"));
        rates->record()->setValue(QStringLiteral("HODNOTA"), QStringLiteral("400"));
        rates->record()->bt_okClick();
    });
    press([&] { rates->bt_dalsiClick(); });
    rates->close();

    // Job WEB1 of client ABC in centre 001; another centre's job of the same code is not seen.
    EXPECT_EQ(run("mnu_pracZak"), MenuDispatcher::Outcome::Ran);
    auto* jobs = qobject_cast<Tdp_zakp*>(opener_->window(QStringLiteral("ZAKP")));
    ASSERT_NE(jobs, nullptr);
    // A job of the same code in centre 002 is inserted directly, before the window adds its own
    // WEB1, to check the centre filter and the one-code-per-centre rule.
    TestDatabases::exec(firm(), {QStringLiteral(
        "INSERT INTO ZAKP (STRED, ID_ZAKP, ID_KLI, UZAVRENO) VALUES ('002', 'WEB1', 'JINY', 'F')")});
    QTimer::singleShot(0, jobs->record(), [&] {
        jobs->record()->setValue(QStringLiteral("ID_ZAKP"), QStringLiteral("WEB1"));
        jobs->record()->setValue(QStringLiteral("ID_KLI"), QStringLiteral("ABC"));
        jobs->record()->bt_okClick();
    });
    press([&] { jobs->bt_dalsiClick(); });
    // The new job takes centre 001, and UZAVRENO, PAUSALNI and FAKTURACE_KOMPLET are all F.
    EXPECT_EQ(scalar(QStringLiteral("select STRED || UZAVRENO || PAUSALNI || FAKTURACE_KOMPLET from ZAKP "
                                    "where ID_KLI = 'ABC'")), QStringLiteral("001FFF"));
    // One row: centre 002's WEB1 is not listed.
    EXPECT_EQ(jobs->logic().model().rowCount(), 1);
    // The code is used once in a centre.
    QTimer::singleShot(0, jobs->record(), [&] {
        jobs->record()->setValue(QStringLiteral("ID_ZAKP"), QStringLiteral("WEB1"));
        // The OK click is refused, so the lambda then rejects to close the window.
        jobs->record()->bt_okClick();
        jobs->record()->reject();
    });
    press([&] { jobs->bt_dalsiClick(); });
    // Two rows, the one in 002 and the one in 001; the duplicate was not saved.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ZAKP where ID_ZAKP = 'WEB1'")), QStringLiteral("2"));
    EXPECT_TRUE(dialogs_.texts().join(u'\n').contains(QStringLiteral("WEB1 už v tomto středisku existuje")));
    jobs->close();

    // "Výkaz práce": F2 WEB1 fills the client, F2 PROG the rate, 2:30 gives 150 min and 1000.
    EXPECT_EQ(run("mnu_vykazprace"), MenuDispatcher::Outcome::Ran);
    auto* reports = qobject_cast<Tdp_vykaz_prace*>(opener_->window(QStringLiteral("VYKAZ_PRACE")));
    ASSERT_NE(reports, nullptr);
    QString client, minutes, price, shortText, shortPrice;
    QTimer::singleShot(0, reports->record(), [&] {
        Tzaz_vykaz_prace* r = reports->record();
        // Each pickRow is set just before its F2, since the hook serves only the next pick window.
        pickRow(QStringLiteral("ID_ZAKP"), QStringLiteral("WEB1"));
        QTest::keyClick(r->edit(QStringLiteral("ID_ZAKP")), Qt::Key_F2);
        client = r->value(QStringLiteral("ID_KLI"));
        pickRow(QStringLiteral("ID_SAZ"), QStringLiteral("PROG"));
        QTest::keyClick(r->edit(QStringLiteral("ID_SAZ")), Qt::Key_F2);
        r->setValue(QStringLiteral("DELKA_HODS"), QStringLiteral("2:30"));
        // false as used here for the reported pair: leaving the text 2:30 sets DELKA_MIN to 150
        // and CENA_VYKAZ to 400*150/60 = 1000.
        r->durationTextLeft(false);
        minutes = r->value(QStringLiteral("DELKA_MIN"));
        price = r->value(QStringLiteral("CENA_VYKAZ"));
        // The adjusted pair: 25 minutes.
        r->setValue(QStringLiteral("DELKAU_MIN"), QStringLiteral("25"));
        // true for the adjusted pair: 25 minutes become the text 0:25 and the price 400*25/60 =
        // 166.67, rounded to 167.
        r->durationMinutesLeft(true);
        shortText = r->value(QStringLiteral("DELKAU_HODS"));
        shortPrice = r->value(QStringLiteral("CENA_UPRAV"));
        r->bt_okClick();
    });
    press([&] { reports->bt_dalsiClick(); });
    EXPECT_EQ(client, QStringLiteral("ABC"));
    EXPECT_EQ(minutes, QStringLiteral("150"));
    EXPECT_EQ(price, QStringLiteral("1000"));
    EXPECT_EQ(shortText, QStringLiteral("0:25"));
    EXPECT_EQ(shortPrice, QStringLiteral("167"));
    // The stored row takes centre 001 from the job, K_VYUCT F and the rate 400, and keeps the
    // duration text as typed.
    EXPECT_EQ(scalar(QStringLiteral("select STRED || ':' || K_VYUCT || ':' || SAZBA || ':' || CENA_VYKAZ "
                                    "|| ':' || DELKA_HODS from VYKAZ_PRACE")),
              QStringLiteral("001:F:400.0000:1000.0000:2:30"));

    // A duration typed without ":" changes nothing: it stays as typed, the minutes and prices
    // as they were; leaving the reported pair keeps a hand-typed adjusted price. "1:05" stays
    // as typed too, its minutes and price follow.
    QString shortMinutes, shortReported, typed;
    QTimer::singleShot(0, reports->record(), [&] {
        Tzaz_vykaz_prace* r = reports->record();
        // A hand-typed adjusted price, which leaving the reported pair must not overwrite.
        r->setValue(QStringLiteral("CENA_UPRAV"), QStringLiteral("200"));
        // 3 has no colon, so minutesOf gives no value and neither minutes nor prices change.
        r->setValue(QStringLiteral("DELKA_HODS"), QStringLiteral("3"));
        r->durationTextLeft(false);
        shortText = r->value(QStringLiteral("DELKA_HODS"));
        shortPrice = r->value(QStringLiteral("CENA_UPRAV"));
        shortMinutes = r->value(QStringLiteral("DELKA_MIN"));
        shortReported = r->value(QStringLiteral("CENA_VYKAZ"));
        // 1:05 gives 65 minutes and 400*65/60 = 433.33, shown as 433; the text is not rewritten to
        // durationText's 1:5.
        r->setValue(QStringLiteral("DELKA_HODS"), QStringLiteral("1:05"));
        r->durationTextLeft(false);
        typed = r->value(QStringLiteral("DELKA_HODS")) + u'|' + r->value(QStringLiteral("DELKA_MIN")) +
                u'|' + r->value(QStringLiteral("CENA_VYKAZ"));
        r->reject();
    });
    press([&] { reports->bt_opravaClick(); });
    EXPECT_EQ(shortText, QStringLiteral("3"));
    EXPECT_EQ(shortPrice, QStringLiteral("200"));
    EXPECT_EQ(shortMinutes.trimmed(), QStringLiteral("150"));
    // The reported price is read as displayed, so a decimal comma is turned into a point before
    // parsing.
    EXPECT_EQ(Decimal::parse(shortReported.trimmed().replace(u',', u'.')), std::optional<Decimal>(Decimal(1000)));
    EXPECT_EQ(typed, QStringLiteral("1:05|65|433"));

    // Typed codes are looked up as they are left: a known one fills client and rate, an
    // unknown one leaves none of the last ones behind. The prices stay as they are until a
    // duration field is left.
    struct Typed {
        const char *job, *rate;
        QString client, sazba, price;
    };
    // WEB1 and PROG are known; NENI is in neither table, and coming after the known codes it shows
    // that their client and rate are cleared.
    const Typed typedCodes[] = {{"WEB1", "PROG", QStringLiteral("ABC"), QStringLiteral("400"), QStringLiteral("1000")},
                                {"NENI", "NENI", QString(), QString(), QStringLiteral("1000")}};
    QStringList seen;
    QTimer::singleShot(0, reports->record(), [&] {
        Tzaz_vykaz_prace* r = reports->record();
        for (const Typed& t : typedCodes) {
            for (const auto& [field, code] : {std::pair{"ID_ZAKP", t.job}, std::pair{"ID_SAZ", t.rate}}) {
                QLineEdit* e = r->edit(QString::fromLatin1(field));
                // Focus, select-all and typing replace the old code as a user would;
                // editingFinished is emitted by hand because focus never leaves the field.
                e->setFocus();
                e->selectAll();
                QTest::keyClicks(e, QString::fromLatin1(code));
                Q_EMIT e->editingFinished();
            }
            // Spaces and a decimal comma are removed before parsing; an unparsable price becomes
            // -1 so the comparison fails visibly.
            QString price = r->value(QStringLiteral("CENA_VYKAZ")).remove(u' ').replace(u',', u'.');
            seen << r->value(QStringLiteral("ID_KLI")) + u'|' + r->value(QStringLiteral("SAZBA")) + u'|' +
                        Decimal::parse(price).value_or(Decimal(-1)).toString();
        }
        r->reject();
    });
    press([&] { reports->bt_opravaClick(); });
    ASSERT_EQ(seen.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(seen[i], typedCodes[i].client + u'|' + typedCodes[i].sazba + u'|' + typedCodes[i].price);

    // WEB1 closed: a new report warns.
    TestDatabases::exec(firm(), {QStringLiteral("UPDATE ZAKP SET UZAVRENO = 'T' WHERE ID_ZAKP = 'WEB1' AND STRED = '001'")});
    // Cleared so that only the warning from this step is compared.
    dialogs_.clear();
    QTimer::singleShot(0, reports->record(), [&] {
        Tzaz_vykaz_prace* r = reports->record();
        r->setValue(QStringLiteral("ID_ZAKP"), QStringLiteral("WEB1"));
        // Leaving the job field on a closed job shows closedJobMessage and fills no client; the
        // reject below saves nothing, so one report row remains.
        r->jobLeft();
        client = r->value(QStringLiteral("ID_KLI"));
        r->reject();
    });
    press([&] { reports->bt_dalsiClick(); });
    EXPECT_EQ(dialogs_.texts(), QStringList{WorkReports::closedJobMessage()});
    EXPECT_EQ(client, QString());
    reports->close();

    // WEB1's window lists its report.
    EXPECT_EQ(run("mnu_pracZak"), MenuDispatcher::Outcome::Ran);
    jobs = qobject_cast<Tdp_zakp*>(opener_->window(QStringLiteral("ZAKP")));
    int rows = -1;
    QString listed;
    QTimer::singleShot(0, jobs->record(), [&] {
        rows = jobs->record()->reports()->rowCount();
        // Column 4 of the job's report grid holds the report's price.
        if (rows > 0) listed = jobs->record()->reports()->item(0, 4)->text();
        jobs->record()->reject();
    });
    // Row 0 is WEB1 of centre 001, the only job the window lists.
    jobs->setCurrentRow(0);
    press([&] { jobs->bt_opravaClick(); });
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(listed, QStringLiteral("1000"));

    // A double click on the report edits it in its own window; the change is committed and the
    // grid shows it.
    bool saved = false;
    QTimer::singleShot(0, jobs->record(), [&] {
        Tzaz_zakp* job = jobs->record();
        // Queued on the job window before editReport opens the report window, so it fills that
        // window: 3:00 is 180 minutes and 400*180/60 = 1200.
        QTimer::singleShot(0, job, [&] {
            Tzaz_vykaz_prace* r = job->reportWindow();
            ASSERT_NE(r, nullptr);
            r->setValue(QStringLiteral("DELKA_HODS"), QStringLiteral("3:00"));
            r->durationTextLeft(false);
            r->bt_okClick();
        });
        // editReport returns whether the report was saved; the grid is read again right after it.
        saved = job->editReport(0);
        listed = job->reports()->item(0, 4)->text();
        job->reject();
    });
    press([&] { jobs->bt_opravaClick(); });
    EXPECT_TRUE(saved);
    EXPECT_EQ(listed, QStringLiteral("1200"));
    // A second transaction reads the row, so the new values must have been committed, not only
    // posted in the fixture's transaction.
    db::Transaction other(firm(), db::TxKind::ReadList);
    db::Query q(firm(), other);
    q.setSql(QStringLiteral("select DELKA_MIN, CENA_VYKAZ from VYKAZ_PRACE"));
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 180);
    EXPECT_EQ(q.value(1).toDecimal(), Decimal(1200));
}

// The data module's queries: each posts through its update object; the work tables draw an
// appended row's key from their generators, the billing runs take the key they are given.
TEST_F(WorkReportsTest, TheDataModulesQueriesWriteTheirTables) {
    const auto billing = Tdm2::dataset(firm(), *tx_, QStringLiteral("q_vyuctovani"));
    billing->open();
    billing->append();
    // q_vyuctovani leaves AIC empty on append, so the key 7 is set by hand.
    EXPECT_TRUE(billing->field(QStringLiteral("AIC")).isNull());
    billing->setField(QStringLiteral("AIC"), 7);
    billing->setField(QStringLiteral("ID_ZAKP"), QStringLiteral("WEB1"));
    billing->setField(QStringLiteral("VFA_KC"), Decimal(1200));
    billing->post();
    // A second post, in edit mode, updates the same row.
    billing->edit();
    billing->setField(QStringLiteral("VFA_HOD"), Decimal(3));
    billing->post();
    EXPECT_EQ(scalar(QStringLiteral("select ID_ZAKP || ':' || VFA_HOD || ':' || VFA_KC from VYUCTOVANI where AIC = 7")),
              QStringLiteral("WEB1:3.0000:1200.0000"));

    const auto jobs = Tdm2::dataset(firm(), *tx_, QStringLiteral("q_zakp"));
    jobs->open();
    jobs->append();
    // q_zakp fills AIC from its generator as soon as a row is appended.
    EXPECT_GT(jobs->field(QStringLiteral("AIC")).toInt(), 0);
    jobs->setField(QStringLiteral("ID_ZAKP"), QStringLiteral("WEB9"));
    jobs->post();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ZAKP where ID_ZAKP = 'WEB9'")), QStringLiteral("1"));
    // These datasets need only open without error.
    for (const char* name : {"q_hod_saz", "q_hod_saz2", "q_vykaz_prace"})
        EXPECT_NO_THROW(Tdm2::dataset(firm(), *tx_, QString::fromLatin1(name))->open()) << name;
    // An unknown name throws as soon as the dataset is asked for, before any open.
    EXPECT_THROW(Tdm2::dataset(firm(), *tx_, QStringLiteral("q_neni")), db::Error);
}

}  // namespace
