/*
 * Fixture for tests that log in as one of three users: it points the program at the test databases
 * and adds the users NOVAK and NOHA. It gives every user firm DEMO, the test year, module O and no
 * forced password change, then closes the helper's connection and lets the fixture's TDM1 connect
 * and start its system transaction, with today fixed for FirmLogin. loginAs answers the login
 * prompt with a name and an empty password and requires success. column reads one column of a
 * user, and admin builds a UserAdmin on the same connection and transaction.
 */
#pragma once

#include <gtest/gtest.h>

#include "core/login/FirmLogin.h"
#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/mainwindow/MainMenuState.h"
#include "shell/users/PasswordChange.h"
#include "shell/users/Tobj_user.h"
#include "shell/masterdata/UserAdmin.h"
#include "support/RecordingDialogService.h"
#include "support/RecordingMainWindowLink.h"
#include "support/TestDatabases.h"

// Users SUPER (supervisor), NOVAK and NOHA; the test logs in as one of them.
class LoggedInUserTest : public ::testing::Test {
protected:
    void SetUp() override {
        dbs.pointProgramHere();
        const QString year = QString::number(TestDatabases::year());
        for (const char* row : {"('NOVAK', 'Jan Novák', 'F')", "('NOHA', 'Eva Nohová', 'F')"})
            TestDatabases::exec(
                dbs.system(),
                {QStringLiteral("insert into UZIVATEL (ID, JMENO, SUPERVISOR) values %1")
                     .arg(QString::fromUtf8(row)),
                 QStringLiteral("update UZIVATEL set FIRMA = 'DEMO', OBDOBI = %1, MODULY = 'O', "
                                "MUSI_ZMENIT = 'F'")
                     .arg(year)});
        dbs.disconnect();
        dm.Database_system.connect(dbs.systemParams());
        dm.startSystemTransaction();
        firms.setToday(QDate(2026, 3, 5));
    }
    void TearDown() override {
        Obj_dph().forget();
        Akt_program = {};
    }
    void loginAs(const char* name) {
        user.setLoginPrompt([name](const QStringList&) {
            return std::optional<Tobj_user::Credentials>({QString::fromUtf8(name), QString()});
        });
        ASSERT_TRUE(user.Login());
        // Cleared so a test sees only the dialogs that follow the login.
        dialogs.clear();
    }
    QString column(const QString& id, const char* column) {
        db::Query q(dm.Database_system, dm.IBTransaction1);
        q.setSql(QStringLiteral("select %1 from UZIVATEL where ID = :ID").arg(column));
        q.setParam(QStringLiteral("ID"), id);
        q.execute();
        return q.next() ? q.value(0).trimmed() : QStringLiteral("<none>");
    }
    UserAdmin admin() { return UserAdmin(dm.Database_system, dm.IBTransaction1, user, dialogs); }

    TestDatabases dbs;
    RecordingDialogService dialogs;
    RecordingMainWindowLink window;
    TDM1 dm;
    MainMenuState menu;
    // Members are built in the order they are declared, so dm, dialogs and menu exist before firms
    // and user are built from them.
    FirmLogin firms{dm, dialogs};
    Tobj_user user{dm, dialogs, menu, firms};
};
