/*
 * Gives every vehicle-log test a clean JIZDY with two cars and route BRNO, plus helpers that
 * insert trips, read sum rows, count rows and open the trips list. Every helper runs its SQL
 * through the fixture's transaction tx_, so uncommitted rows stay visible to later helpers and to
 * a TripLog made by log(). Tests call commitRetaining when another transaction or window has to
 * see the rows.
 */
#pragma once

#include <QDate>
#include <QStringList>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/ModuleWindowsTest.h"
#include "vehicle/TripLog.h"
#include "vehicle/ui/Tdp_jizdy2.h"
#include "vehicle/ui/VehicleAndJobWindows.h"

// Two cars and the usual route BRNO (400-420 km, 300 min) in an empty vehicle log.
class TripLogFixture : public ModuleWindowsTest {
protected:
    // The deletes and inserts run before every test, so the cars and the route are the same
    // whatever an earlier test left.
    void SetUp() override {
        ModuleWindowsTest::SetUp();
        TestDatabases::exec(firm(), {
            QStringLiteral("DELETE FROM JIZDY"),
            QStringLiteral("DELETE FROM AUTA"),
            QStringLiteral("DELETE FROM OBV_TRASY"),
            QStringLiteral("INSERT INTO AUTA (SPZ, POPIS) VALUES ('1AB2345', 'Octavia')"),
            QStringLiteral("INSERT INTO AUTA (SPZ, POPIS) VALUES ('2CD0001', 'Fabia')"),
            QStringLiteral("INSERT INTO OBV_TRASY (ID, POPIS, UCEL, KM_1, KM_2, KMS_1, KMS_2, CAS, ZAKAZNIK_ID) "
                           "VALUES ('BRNO', 'Praha - Brno', 'Obchodní jednání', 400, 420, 0, 0, 300, 'ABC')"),
        });
    }
    TripLog log() { return TripLog(firm(), *tx_); }
    // Dates fall in the test database's year, so day(4, 3) is 4 March of that year.
    QDate day(int d, int m) const { return QDate(TestDatabases::year(), m, d); }
    // A trip written directly, as an older version or another workstation left it.
    int trip(const QString& car, QDate d, int km, int kms = 0, int cas = 0) {
        // Takes the key from GEN_JIZDY_AIC and returns it. The row gets PORADI 1, mark 'F' and no
        // readings, and no day sum is rebuilt, so tests call rebuildDaySum when they need one.
        const int aic = int(firm().nextGeneratorValue(QStringLiteral("GEN_JIZDY_AIC")));
        db::Query q(firm(), *tx_);
        q.setSql(QStringLiteral("insert into JIZDY (AIC, AUTO_SPZ, DATUM, PORADI, KM, KMS, CAS, SOUCTOVY_RADEK) "
                                "values (:A, :C, :D, 1, :KM, :KMS, :CAS, 'F')"));
        q.setParams({{QStringLiteral("A"), aic}, {QStringLiteral("C"), car}, {QStringLiteral("D"), d},
                     {QStringLiteral("KM"), km}, {QStringLiteral("KMS"), kms}, {QStringLiteral("CAS"), cas}});
        q.execute();
        return aic;
    }
    // "POPIS|KM" of the sum rows of a day, or of every day when d is invalid.
    QStringList sums(QDate d = {}) {
        // cast(:D as date) is null lets one statement serve both cases: when d is invalid the
        // parameter tests as null and every sum row matches. Each line ends with AUTO_SPZ, which
        // is '-' on sum rows.
        db::Query q(firm(), *tx_);
        q.setSql(QStringLiteral("select DATUM, POPIS, KM, AUTO_SPZ from JIZDY where SOUCTOVY_RADEK = 'T' "
                                "and (DATUM = :D or cast(:D as date) is null) order by DATUM, AIC"));
        q.setParam(QStringLiteral("D"), d);
        q.execute();
        QStringList out;
        while (q.next())
            out << q.value(1).trimmed() + u'|' + QString::number(q.value(2).toInt()) + u'|' +
                       q.value(3).trimmed();
        return out;
    }
    // Returns the first column of the first row, used for count(*) and sum queries.
    int count(const QString& sql) {
        db::Query q(firm(), *tx_);
        q.setSql(sql);
        q.execute();
        q.next();
        return int(q.value(0).toInt());
    }
    // Registers the vehicle windows, runs menu item mnu_jizdy and returns the window opened under
    // JIZDY, or null with a failed expectation.
    Tdp_jizdy2* openTrips() {
        RegisterVehicleAndJobWindows(*opener_);
        EXPECT_EQ(run("mnu_jizdy"), MenuDispatcher::Outcome::Ran);
        auto* w = qobject_cast<Tdp_jizdy2*>(opener_->window(QStringLiteral("JIZDY")));
        EXPECT_NE(w, nullptr);
        return w;
    }
};
