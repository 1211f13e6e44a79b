/*
 * Drives the user login of Tobj_user against a test system database that each test fills with two
 * extra users, NOVAK with a stored password and NOHA with a firm that does not exist. A test
 * installs a login prompt, and optionally a password prompt, as callbacks and then calls Login,
 * which asks the prompts, checks the password, runs any forced password change and opens the
 * user's firm through FirmLogin. After each step the tests read the outcome, the recorded dialog
 * texts, the menu state, the global program record and the UZIVATEL columns back through the same
 * transaction the login uses. Later tests cover supervisor rights, row locks held by another
 * connection, the remembered firm and profile file names.
 */
#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sodium.h>

#include "core/login/FirmLogin.h"
#include "core/login/PasswordHash.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/login/SazbyDPH.h"
#include "core/startup/TDM1.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/mainwindow/MainMenuState.h"
#include "shell/mainwindow/ModuleMenuEnv.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/users/PasswordChange.h"
#include "shell/users/Tobj_user.h"
#include "support/RecordingDialogService.h"
#include "support/RecordingMainWindowLink.h"
#include "support/TestDatabases.h"

namespace {

using Outcome = Tobj_user::Outcome;

// Each test gets fresh databases, a connected TDM1 with a running system transaction and a fixed
// date for the firm login.
class UserLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        dbs.pointProgramHere();
        const QString year = QString::number(TestDatabases::year());
        TestDatabases::exec(
            dbs.system(),
            {QStringLiteral("insert into UZIVATEL (ID, JMENO, HESLO, FIRMA, STREDISKO, OBDOBI, "
                            "SUPERVISOR, MUSI_ZMENIT, MODULY) values ('NOVAK', 'Jan Novák', null, "
                            "'DEMO', null, %1, 'F', 'F', 'O')")
                 .arg(year),
             QStringLiteral("insert into UZIVATEL (ID, JMENO, HESLO, FIRMA, STREDISKO, OBDOBI, "
                            "SUPERVISOR, MUSI_ZMENIT, MODULY) values ('NOHA', 'Eva Nohová', null, "
                            "'NIKDE', '000', %1, 'F', 'F', 'O')")
                 .arg(year)});
        // The fixture's own connection to the system database is closed before the module under
        // test connects with the same parameters.
        dbs.disconnect();
        dm.Database_system.connect(dbs.systemParams());
        dm.startSystemTransaction();
        // NOVAK's password is written through the program's own storage path, so the login checks
        // it against a hash; NOHA keeps a null HESLO.
        PasswordChange::store(dm.Database_system, dm.IBTransaction1, QStringLiteral("NOVAK"),
                              QStringLiteral("tajne"), false);
        firms.setToday(QDate(2026, 3, 5));
    }
    // Akt_program and the VAT rates object are process-wide and filled by a successful login, so
    // they are cleared for the next test.
    void TearDown() override {
        Obj_dph().forget();
        Akt_program = {};
    }

    void typing(const QString& name, const QString& password) {
        // Every Login after this call gets the same name and password until the prompt is
        // replaced, and the names offered last are kept in offered.
        user.setLoginPrompt([this, name, password](const QStringList& names) {
            offered = names;
            return std::optional<Tobj_user::Credentials>({name, password});
        });
    }
    // Reads through dm's own transaction, so it also sees writes the login has not committed; an
    // unknown ID gives an empty string. The column name is pasted into the SQL text, so only
    // literal names are passed.
    QString column(const QString& id, const char* column) {
        db::Query q(dm.Database_system, dm.IBTransaction1);
        q.setSql(QStringLiteral("select %1 from UZIVATEL where ID = :ID")
                     .arg(QString::fromLatin1(column)));
        q.setParam(QStringLiteral("ID"), id);
        q.execute();
        return q.next() ? q.value(0).trimmed() : QString();
    }

    TestDatabases dbs;
    RecordingDialogService dialogs;
    RecordingMainWindowLink window;
    TDM1 dm;
    MainMenuState menu;
    // Members are constructed in declaration order and firms and user take references to dm,
    // dialogs and menu, so those must be declared first. window is never handed to user, yet the
    // login's panel text shows up in it.
    FirmLogin firms{dm, dialogs};
    Tobj_user user{dm, dialogs, menu, firms};
    QStringList offered;
};

TEST_F(UserLoginTest, OutcomesOfTheLogin) {
    struct Case {
        const char* name;
        const char* password;
        Outcome outcome;
        QStringList messages;
    };
    // "Tajne" differs from the stored "tajne" only in case, so the check is case-sensitive; the
    // unknown-name message ends with a space.
    const Case cases[] = {
        {"Jan Novák", "tajne", Outcome::LoggedIn, {}},
        {"Jan Novák", "Tajne", Outcome::WrongPassword, {QStringLiteral("Špatné heslo")}},
        {"Jan Novák", "", Outcome::WrongPassword, {QStringLiteral("Špatné heslo")}},
        {"Nikdo", "", Outcome::UnknownUser, {QStringLiteral("Nesprávné uživatelské jméno ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.password);
        dialogs.clear();
        typing(QString::fromUtf8(c.name), QString::fromUtf8(c.password));
        // Login returns true only for the LoggedIn outcome.
        EXPECT_EQ(user.Login(), c.outcome == Outcome::LoggedIn);
        EXPECT_EQ(user.lastOutcome(), c.outcome);
        EXPECT_EQ(dialogs.texts(), c.messages);
    }
    // The offered names are sorted and include "Supervisor", a user the fixture never inserted, so
    // the test database already holds it (ID SUPER).
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Eva Nohová"), QStringLiteral("Jan Novák"),
                                    QStringLiteral("Supervisor")}));

    // A prompt that returns no credentials counts as cancelling the login.
    user.setLoginPrompt([](const QStringList&) { return std::nullopt; });
    EXPECT_FALSE(user.Login());
    EXPECT_EQ(user.lastOutcome(), Outcome::Cancelled);
}

TEST_F(UserLoginTest, CompletedLoginSetsUserRightsFirmAndCostCentre) {
    typing(QStringLiteral("Jan Novák"), QStringLiteral("tajne"));
    ASSERT_TRUE(user.Login());
    EXPECT_EQ(user.ID_uzivatele, QStringLiteral("NOVAK"));
    EXPECT_EQ(user.Moduly, QStringLiteral("O"));
    EXPECT_FALSE(user.Supervisor);
    // Stanice is the user ID followed by two groups of four hex digits, for example "NOVAK 1A2B -
    // 00FF".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^NOVAK [0-9A-F]{4} - [0-9A-F]{4}$"))
                    .match(user.Stanice)
                    .hasMatch())
        << user.Stanice.toStdString();
    // The functions started from the menu lock under the same holder text as the lists.
    Obj_user = &user;
    // Both environments read the global Obj_user, which is set only for these checks and cleared
    // again so no later test sees a pointer to this fixture's user.
    EXPECT_EQ(ModuleMenuEnv::program().lockOwner(), user.Stanice);
    EXPECT_EQ(ModuleOpener::programEnv().lockOwner(), user.Stanice);
    Obj_user = nullptr;
    // The profile file is named after the display name, and the login creates the Profily folder.
    EXPECT_EQ(user.Profil, dbs.folder() + QStringLiteral("/Profily/Jan Novák.ini"));
    EXPECT_TRUE(QDir(dbs.folder() + QStringLiteral("/Profily")).exists());
    EXPECT_EQ(window.panels.value(MainWindowLink::PanelUzivatel), QStringLiteral("Jan Novák"));
    // MODULY 'O' enables mnu_vfa and not mnu_cenik; the firm choice stays disabled for this user.
    EXPECT_TRUE(menu.stateEnabled(QStringLiteral("mnu_vfa")));
    EXPECT_FALSE(menu.stateEnabled(QStringLiteral("mnu_cenik")));
    EXPECT_FALSE(menu.stateEnabled(QStringLiteral("mnu_volbafirmy")));
    EXPECT_EQ(Akt_program.firma, QStringLiteral("DEMO"));
    // A null STREDISKO gives the cost centre "000".
    EXPECT_EQ(Akt_program.stred, QStringLiteral("000"));  // empty STREDISKO
    EXPECT_TRUE(dm.Database_firma.isConnected());
    EXPECT_EQ(user.access().letters, QStringLiteral("O"));
    EXPECT_TRUE(user.access().loggedIn);
}

// SUPER starts with an empty password and the must-change flag, so its login runs the forced
// change before it completes.
TEST_F(UserLoginTest, SupervisorMustChangeTheEmptyPasswordFirst) {
    std::vector<QString> shownMessages;
    user.setPasswordPrompt([&](PasswordChange& change) {
        EXPECT_TRUE(change.forced());
        EXPECT_EQ(change.userId(), QStringLiteral("SUPER"));
        // With all fields empty the new password equals the old empty one, so the first refusal is
        // sameText; the second differs only in the repeat and gives mismatchText.
        EXPECT_FALSE(change.apply(QString(), QString(), QString()));
        shownMessages.push_back(change.message());
        EXPECT_FALSE(
            change.apply(QString(), QStringLiteral("noveHeslo"), QStringLiteral("noveHeslx")));
        shownMessages.push_back(change.message());
        return change.apply(QString(), QStringLiteral("noveHeslo"), QStringLiteral("noveHeslo"));
    });
    typing(QStringLiteral("Supervisor"), QString());
    ASSERT_TRUE(user.Login());
    EXPECT_EQ(shownMessages,
              (std::vector<QString>{PasswordChange::sameText(), PasswordChange::mismatchText()}));
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("Změna hesla provedena ...")));
    EXPECT_TRUE(user.Supervisor);
    EXPECT_EQ(window.panels.value(MainWindowLink::PanelUzivatel), QStringLiteral(">Supervisor<"));
    EXPECT_EQ(column(QStringLiteral("SUPER"), "MUSI_ZMENIT"), QStringLiteral("F"));
    const QString stored = column(QStringLiteral("SUPER"), "HESLO");
    // Only a hash is stored, never the new password as text.
    EXPECT_FALSE(stored.contains(QStringLiteral("noveHeslo")));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("noveHeslo"), stored));

    // The old empty password no longer opens the account.
    typing(QStringLiteral("Supervisor"), QString());
    EXPECT_FALSE(user.Login());
    typing(QStringLiteral("Supervisor"), QStringLiteral("noveHeslo"));
    EXPECT_TRUE(user.Login());
}

// A temporary password set by the supervisor must be replaced by a real one: the forced change
// with both fields empty is refused, the account keeps the temporary password and asks again.
TEST_F(UserLoginTest, AForcedChangeOfATemporaryPasswordRefusesAnEmptyOne) {
    // The supervisor first replaces its empty password, so that it can set NOVAK's temporary
    // password with the must-change flag.
    user.setPasswordPrompt([](PasswordChange& c) {
        return c.apply(QString(), QStringLiteral("abc"), QStringLiteral("abc"));
    });
    typing(QStringLiteral("Supervisor"), QString());
    ASSERT_TRUE(user.Login());
    ASSERT_TRUE(user.SetPasswordOf(QStringLiteral("NOVAK"), QStringLiteral("docasne"), true));

    QStringList refusals;
    user.setPasswordPrompt([&](PasswordChange& change) {
        EXPECT_TRUE(change.forced());
        EXPECT_FALSE(change.apply(QString(), QString(), QString()));
        refusals << change.message();
        // Returning false counts as a cancelled change: the login still succeeds, and the flag
        // stays 'T'.
        return false;
    });
    typing(QStringLiteral("Jan Novák"), QStringLiteral("docasne"));
    ASSERT_TRUE(user.Login());
    EXPECT_EQ(refusals, QStringList{PasswordChange::emptyText()});
    EXPECT_EQ(column(QStringLiteral("NOVAK"), "MUSI_ZMENIT"), QStringLiteral("T"));
    // The temporary password still holds, so the empty one is refused.
    typing(QStringLiteral("Jan Novák"), QString());
    EXPECT_FALSE(user.Login());

    // A password of its own is taken and opens the account from then on.
    user.setPasswordPrompt([](PasswordChange& c) {
        return c.apply(QString(), QStringLiteral("vlastni"), QStringLiteral("vlastni"));
    });
    typing(QStringLiteral("Jan Novák"), QStringLiteral("docasne"));
    ASSERT_TRUE(user.Login());
    EXPECT_EQ(column(QStringLiteral("NOVAK"), "MUSI_ZMENIT"), QStringLiteral("F"));
    typing(QStringLiteral("Jan Novák"), QStringLiteral("vlastni"));
    EXPECT_TRUE(user.Login());
}

TEST_F(UserLoginTest, CancelledForcedChangeIsAskedAgainNextTime) {
    int asked = 0;
    user.setPasswordPrompt([&](PasswordChange&) {
        ++asked;
        return false;
    });
    typing(QStringLiteral("Supervisor"), QString());
    // Both logins succeed and each asks again because MUSI_ZMENIT is never cleared.
    EXPECT_TRUE(user.Login());
    EXPECT_TRUE(user.Login());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(column(QStringLiteral("SUPER"), "MUSI_ZMENIT"), QStringLiteral("T"));
}

TEST_F(UserLoginTest, OwnChangeChecksTheOldPassword) {
    // A change the user asks for, not a forced one, so the old password is checked first.
    PasswordChange change(dm.Database_system, dm.IBTransaction1, QStringLiteral("NOVAK"), false);
    EXPECT_EQ(
        change.check(QStringLiteral("spatne"), QStringLiteral("nove"), QStringLiteral("nove")),
        PasswordChange::wrongOldText());
    // A correct old password with the same new one is refused as sameText.
    EXPECT_EQ(
        change.check(QStringLiteral("tajne"), QStringLiteral("tajne"), QStringLiteral("tajne")),
        PasswordChange::sameText());
    EXPECT_TRUE(
        change.apply(QStringLiteral("tajne"), QStringLiteral("nove"), QStringLiteral("nove")));
    EXPECT_TRUE(
        PasswordHash::verify(QStringLiteral("nove"), column(QStringLiteral("NOVAK"), "HESLO")));
}

TEST_F(UserLoginTest, OnlyASupervisorSetsAnotherUsersPassword) {
    typing(QStringLiteral("Jan Novák"), QStringLiteral("tajne"));
    ASSERT_TRUE(user.Login());
    // A user who is not a supervisor cannot set another user's password and may change only his
    // own; SUPER's HESLO stays empty.
    EXPECT_FALSE(user.SetPasswordOf(QStringLiteral("SUPER"), QStringLiteral("x"), false));
    EXPECT_FALSE(user.requireSupervisor());
    EXPECT_TRUE(user.mayChangePasswordOf(QStringLiteral("NOVAK")));
    EXPECT_FALSE(user.mayChangePasswordOf(QStringLiteral("SUPER")));
    EXPECT_TRUE(column(QStringLiteral("SUPER"), "HESLO").isEmpty());

    user.setPasswordPrompt([](PasswordChange& c) {
        return c.apply(QString(), QStringLiteral("abc"), QStringLiteral("abc"));
    });
    typing(QStringLiteral("Supervisor"), QString());
    ASSERT_TRUE(user.Login());
    EXPECT_TRUE(user.SetPasswordOf(QStringLiteral("NOVAK"), QStringLiteral("docasne"), true));
    EXPECT_EQ(column(QStringLiteral("NOVAK"), "MUSI_ZMENIT"), QStringLiteral("T"));
    // After the supervisor has logged in, the same user object passes the supervisor check.
    EXPECT_TRUE(user.requireSupervisor());
}

// Another workstation holds the user rows (the users list is editing them): the login still
// succeeds, the old hash waits for its upgrade and the forced change says why it failed.
TEST_F(UserLoginTest, UserRowsLockedElsewhereDoNotBreakTheLogin) {
    // A hash made with the minimum cost limits is one the login would replace with a stronger one,
    // which needsRehash confirms.
    ASSERT_GE(sodium_init(), 0);
    char oldHash[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str(oldHash, "tajne", 5, crypto_pwhash_OPSLIMIT_MIN,
                                crypto_pwhash_MEMLIMIT_MIN),
              0);
    ASSERT_TRUE(PasswordHash::needsRehash(QString::fromLatin1(oldHash)));
    {
        db::Query q(dm.Database_system, dm.IBTransaction1);
        q.setSql(QStringLiteral("update UZIVATEL set HESLO = :H where ID = 'NOVAK'"));
        q.setParam(QStringLiteral("H"), QString::fromLatin1(oldHash));
        q.execute();
        // Committing makes the old hash visible to the second connection before it locks the rows.
        dm.IBTransaction1.commitRetaining();
    }
    db::Database other;
    other.connect(dbs.systemParams());
    db::Transaction held(other);
    held.start();
    db::Query lock(other, held);
    // Updating both rows to their own values makes the other connection hold their row locks until
    // its rollback.
    lock.setSql(
        QStringLiteral("update UZIVATEL set MODULY = MODULY where ID in ('NOVAK', 'SUPER')"));
    lock.execute();

    typing(QStringLiteral("Jan Novák"), QStringLiteral("tajne"));
    bool ok = false;
    EXPECT_NO_THROW(ok = user.Login());
    EXPECT_TRUE(ok);
    // The upgrade of the hash could not be written, so the old hash stays and the login still
    // succeeds.
    EXPECT_EQ(column(QStringLiteral("NOVAK"), "HESLO"), QString::fromLatin1(oldHash));

    QString reason;
    user.setPasswordPrompt([&](PasswordChange& change) {
        const bool stored =
            change.apply(QString(), QStringLiteral("noveHeslo"), QStringLiteral("noveHeslo"));
        reason = change.message();
        return stored;
    });
    typing(QStringLiteral("Supervisor"), QString());
    EXPECT_NO_THROW(ok = user.Login());
    EXPECT_TRUE(ok);  // as after a cancelled change: asked again at the next login
    // The forced change reports notStoredText, and after the lock is released the flag is still
    // 'T', so the change is asked again.
    EXPECT_TRUE(reason.startsWith(PasswordChange::notStoredText())) << reason.toStdString();
    held.rollback();
    EXPECT_EQ(column(QStringLiteral("SUPER"), "MUSI_ZMENIT"), QStringLiteral("T"));
}

// The firm and year a user chooses are stored in his record: the next login opens them.
TEST_F(UserLoginTest, TheChosenFirmAndYearAreOpenedByTheNextLogin) {
    // With no user logged in there is no record to store the choice in.
    EXPECT_FALSE(user.rememberFirm(QStringLiteral("JINA"), QStringLiteral("2025")));  // nobody logged in
    typing(QStringLiteral("Jan Novák"), QStringLiteral("tajne"));
    ASSERT_TRUE(user.Login());
    ASSERT_TRUE(user.rememberFirm(QStringLiteral("NIKDE"), QStringLiteral("2025")));
    {
        db::Transaction tx(dm.Database_system);
        db::Query q(dm.Database_system, tx);
        q.setSql(QStringLiteral("select trim(FIRMA) || '/' || OBDOBI from UZIVATEL where ID = 'NOVAK'"));
        q.execute();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).trimmed(), u"NIKDE/2025");
    }
    typing(QStringLiteral("Jan Novák"), QStringLiteral("tajne"));
    // NIKDE has no firm, so the failure shows that the login opened the stored firm, not the one
    // from the fixture.
    EXPECT_FALSE(user.Login());  // no firm NIKDE: the login tried the stored one
    EXPECT_EQ(user.lastOutcome(), Outcome::FirmNotOpened);
}

// NOHA's null HESLO accepts the empty password, so the login reaches the firm step and fails
// there, because firm NIKDE does not exist.
TEST_F(UserLoginTest, UnknownFirmOfTheUserEndsTheLogin) {
    typing(QStringLiteral("Eva Nohová"), QString());
    EXPECT_FALSE(user.Login());
    EXPECT_EQ(user.lastOutcome(), Outcome::FirmNotOpened);
}

// The login runs from the main window's timer: a database error of the firm login is shown
// and ends the login, it never leaves it.
TEST_F(UserLoginTest, ADatabaseErrorOfTheFirmLoginIsShownAndEndsTheLogin) {
    // Without the FIRMY table the firm login's query fails; the error must come back as one Error
    // dialog naming the table.
    TestDatabases::exec(dbs.system(), {QStringLiteral("drop table FIRMY")});
    dbs.disconnect();
    typing(QStringLiteral("Jan Novák"), QStringLiteral("tajne"));
    bool ok = true;
    EXPECT_NO_THROW(ok = user.Login());
    EXPECT_FALSE(ok);
    EXPECT_EQ(user.lastOutcome(), Outcome::FirmNotOpened);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().front().type, DialogType::Error);
    EXPECT_TRUE(dialogs.texts().front().contains(QStringLiteral("FIRMY")));
}

// The program paths point at an empty folder with no system database, so the login stops before
// asking for a name.
TEST(UserLoginWithoutSystemDatabase, StopsWithTheMessage) {
    QTemporaryDir folder;
    Akt_program = {};
    InitProgramPaths(folder.path());
    RecordingDialogService dialogs;
    TDM1 dm;
    MainMenuState menu;
    FirmLogin firms(dm, dialogs);
    Tobj_user user(dm, dialogs, menu, firms);
    bool asked = false;
    user.setLoginPrompt([&](const QStringList&) {
        asked = true;
        return std::optional<Tobj_user::Credentials>();
    });
    EXPECT_FALSE(user.Login());
    EXPECT_FALSE(asked);
    EXPECT_EQ(user.lastOutcome(), Outcome::SystemDatabaseUnavailable);
    EXPECT_EQ(dialogs.texts(), QStringList{Tobj_user::systemDatabaseText()});
    Akt_program = {};
}

TEST(UserProfile, ProfilePathIsAFileInProfily) {
    Akt_program = {};
    Akt_program.basedir = QStringLiteral("/opt/vorka/");
    EXPECT_EQ(Tobj_user::profilePath(QStringLiteral("Jan Novák")),
              QStringLiteral("/opt/vorka/Profily/Jan Novák.ini"));
    // Characters that could leave the folder are percent-encoded: "../../etc/x" becomes
    // "%2E.%2F..%2Fetc%2Fx", which has no separator left, so the file stays in Profily.
    EXPECT_EQ(Tobj_user::profilePath(QStringLiteral("../../etc/x")),
              QStringLiteral("/opt/vorka/Profily/%2E.%2F..%2Fetc%2Fx.ini"));
    // Names map to files one to one: "A/B" and "A_B" keep their own profiles.
    EXPECT_NE(Tobj_user::profilePath(QStringLiteral("A/B")),
              Tobj_user::profilePath(QStringLiteral("A_B")));
    // "A/B" encodes to "A%2FB", so a literal "A%2FB" can only keep its own file if '%' itself is
    // encoded too.
    EXPECT_NE(Tobj_user::profilePath(QStringLiteral("A%2FB")),
              Tobj_user::profilePath(QStringLiteral("A/B")));
    Akt_program = {};
}

}  // namespace
