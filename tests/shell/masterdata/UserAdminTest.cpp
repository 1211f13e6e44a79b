/*
 * Tests the user-administration rules over the UZIVATEL table, logged in through the fixture as
 * different users. It covers who may open a record, set a password or delete users, what a save
 * checks and fills in, and how a bulk change is applied. It also checks that the users list leaves
 * the password column out. Refusals are read from the recorded dialogs and stored values through
 * column().
 */
#include <gtest/gtest.h>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/files/IniFile.h"
#include "core/login/FirmLogin.h"
#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/list/ListWindowLogic.h"
#include "shell/mainwindow/MainMenuState.h"
#include "shell/users/Tobj_user.h"
#include "shell/masterdata/LoggedInUserTest.h"
#include "shell/masterdata/RecordRow.h"
#include "shell/masterdata/UserAdmin.h"
#include "support/RecordingDialogService.h"
#include "support/RecordingMainWindowLink.h"
#include "support/TestDatabases.h"

namespace {

class UserAdminTest : public LoggedInUserTest {};

TEST_F(UserAdminTest, AnOrdinaryUserOnlyOpensHisOwnRecordForThePassword) {
    loginAs("Jan Novák");
    UserAdmin a = admin();
    // An ordinary user may open, and set the password of, only his own record, NOVAK; every other
    // user is refused.
    EXPECT_TRUE(a.mayOpen(QStringLiteral("NOVAK")));
    EXPECT_TRUE(a.maySetPassword(QStringLiteral("NOVAK")));
    EXPECT_FALSE(a.mayOpen(QStringLiteral("NOHA")));
    EXPECT_FALSE(a.maySetPassword(QStringLiteral("SUPER")));
    EXPECT_FALSE(a.mayDelete({QStringLiteral("NOHA")}));
    UserAdmin::BulkChange change;
    change.firma = QStringLiteral("JINA");
    // NOHA is not his, so the whole change is refused with -1 and NOVAK's firm stays DEMO as well.
    // The whole test expects two dialogs.
    EXPECT_EQ(a.bulkChange({QStringLiteral("NOVAK"), QStringLiteral("NOHA")}, change), -1);
    EXPECT_EQ(column(QStringLiteral("NOVAK"), "FIRMA"), QStringLiteral("DEMO"));
    EXPECT_EQ(dialogs.shown().size(), 2);
}

TEST_F(UserAdminTest, DeletesKeepSuperTheLoggedInUserAndASupervisor) {
    loginAs("Supervisor");
    UserAdmin a = admin();
    // The check fails for the whole list once it holds SUPER, even though NOVAK alone passes.
    EXPECT_FALSE(a.mayDelete({QStringLiteral("NOVAK"), QStringLiteral("SUPER")}));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Uživatele SUPERVISOR nelze vymazat !"));
    EXPECT_TRUE(a.mayDelete({QStringLiteral("NOVAK"), QStringLiteral("NOHA")}));

    // A supervisor logged in as NOHA does not delete herself.
    TestDatabases::exec(dbs.system(),
                        {QStringLiteral("update UZIVATEL set SUPERVISOR = 'T' where ID = 'NOHA'")});
    loginAs("Eva Nohová");
    UserAdmin b = admin();
    // Once NOHA is a supervisor and logged in, she may not delete her own record.
    EXPECT_FALSE(b.mayDelete({QStringLiteral("NOHA")}));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Přihlášeného uživatele nelze vymazat !"));
    // The wipe statement spares SUPER and whichever user is bound to :ME.
    EXPECT_EQ(UserAdmin::wipeSql(),
              QStringLiteral("Delete from uzivatel where ID <> 'SUPER' and ID <> :ME"));
}

TEST_F(UserAdminTest, SavingChecksDefaultsLoginNamesAndTheLastSupervisor) {
    loginAs("Supervisor");
    UserAdmin a = admin();
    auto row = RecordRow::append(dm.Database_system, dm.IBTransaction1, QStringLiteral("UZIVATEL"),
                                 QStringLiteral("ID"));
    row->setField(QStringLiteral("ID"), QStringLiteral("JAN"));
    row->setField(QStringLiteral("JMENO"), QStringLiteral("jan novák "));
    // The test expects 'jan novák ' to clash with the login name 'Jan Novák' already in use,
    // despite the different case and the trailing space.
    EXPECT_EQ(a.prepareSave(*row),
              QStringLiteral("Přihlašovací jméno jan novák už má jiný uživatel."));
    row->setField(QStringLiteral("JMENO"), QStringLiteral("Jan"));
    row->setField(QStringLiteral("MODULY"), QStringLiteral("O"));
    // An empty message means the save may go ahead. The post then stores firm DEMO and period
    // 2015, which were left blank on the new row.
    EXPECT_EQ(a.prepareSave(*row), QString());
    row->post();
    EXPECT_EQ(column(QStringLiteral("JAN"), "FIRMA"), QStringLiteral("DEMO"));
    EXPECT_EQ(column(QStringLiteral("JAN"), "OBDOBI"), QStringLiteral("2015"));

    auto super = RecordRow::open(dm.Database_system, dm.IBTransaction1, QStringLiteral("UZIVATEL"),
                                 QStringLiteral("ID"), {db::Value("SUPER")});
    super->edit();
    super->setField(QStringLiteral("SUPERVISOR"), QStringLiteral("F"));
    // Clearing the flag on SUPER would leave no supervisor, so the save is refused. Cancel then
    // drops the edit.
    EXPECT_EQ(a.prepareSave(*super), QStringLiteral("Nezůstal by žádný supervisor."));
    super->cancel();
}

TEST_F(UserAdminTest, BulkChangeIsOneCheckedStatementOverTheGivenUsers) {
    loginAs("Supervisor");
    UserAdmin a = admin();
    UserAdmin::BulkChange bad;
    bad.firma = QStringLiteral("JINA");
    bad.rok = QStringLiteral("20x5");
    // One invalid year refuses the whole change, so the valid firm in the same change is not
    // written either.
    EXPECT_EQ(a.bulkChange({QStringLiteral("NOVAK"), QStringLiteral("NOHA")}, bad), -1);
    EXPECT_EQ(column(QStringLiteral("NOVAK"), "FIRMA"), QStringLiteral("DEMO"));

    UserAdmin::BulkChange year;
    year.rok = QStringLiteral("2024");
    // Only the fields set are written: NOHA keeps firm DEMO, and SUPER, outside the list, keeps
    // its period.
    EXPECT_EQ(a.bulkChange({QStringLiteral("NOVAK"), QStringLiteral("NOHA")}, year), 2);
    EXPECT_EQ(column(QStringLiteral("NOHA"), "OBDOBI"), QStringLiteral("2024"));
    EXPECT_EQ(column(QStringLiteral("NOHA"), "FIRMA"), QStringLiteral("DEMO"));
    EXPECT_NE(column(QStringLiteral("SUPER"), "OBDOBI"), QStringLiteral("2024"));
}

TEST_F(UserAdminTest, TheUsersListNeverFetchesThePassword) {
    loginAs("Supervisor");
    DataViewCatalogue catalogue;
    IniFile profile(dbs.folder() + QStringLiteral("/Profily/test.ini"));
    // A saved layout lists HESLO as a visible column. The list must still keep the password out of
    // both its SQL and its model.
    GridLayout{{{QStringLiteral("ID"), 60, 0}, {QStringLiteral("HESLO"), 80, 0}}}.SaveGridLayout(
        profile, QStringLiteral("Přehled databáze Uživatelé"));
    ListWindowEnv env;
    env.system = &dm.Database_system;
    env.tx = &dm.IBTransaction1;
    env.profile = &profile;
    ListWindowLogic list(env, dialogs, catalogue.Datapohled(QStringLiteral("UZIV")));
    EXPECT_FALSE(list.sql().contains(QStringLiteral("HESLO"), Qt::CaseInsensitive))
        << list.sql().toStdString();
    ASSERT_TRUE(list.open());
    EXPECT_FALSE(list.model().hasField(QStringLiteral("HESLO")));
}

}  // namespace
