/*
 * Tests the main window: its status panels and menu at startup, login through the menu against
 * test databases, the closing order at program end, replacing the user by a second login, and the
 * password-change dialog. Login tests connect a TDM1 to the system database, set the global DM1
 * (and Fmain where list windows reach it), and answer the login and password prompts through
 * lambdas. At the end they reset those globals, call Obj_dph().forget() and clear Akt_program, so
 * later tests start from a clean state.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include "core/login/FirmLogin.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/login/SazbyDPH.h"
#include "core/startup/TDM1.h"
#include "core/dbhelpers/TSyI.h"
#include "shell/ListRules.h"
#include "shell/MainMenu.h"
#include "shell/PasswordChange.h"
#include "shell/Tobj_user.h"
#include "shell/ui/ModuleOpener.h"
#include "shell/ui/TDPassChange.h"
#include "shell/ui/TDataPohled0.h"
#include "shell/ui/TFmain.h"
#include "support/RecordingDialogService.h"
#include "support/TestDatabases.h"

namespace {

// Reads the six status panels in order; the window must provide at least six.
QStringList panelTexts(const TFmain& window) {
    QStringList texts;
    for (int i = 0; i < 6; ++i) texts << window.statusPanel(i)->text();
    return texts;
}

TEST(TFmainMenu, StatusPanelsAndTheWholeMenuAppear) {
    RecordingDialogService dialogs;
    TFmain window;
    // Showing the window without the automatic login keeps it in its logged-out state.
    window.setLoginOnShow(false);
    window.show();
    // Before any login the panels hold their placeholder texts.
    EXPECT_EQ(panelTexts(window),
              (QStringList{QStringLiteral("2026.01a"), QStringLiteral("Uživatel"),
                           QStringLiteral("Firma"), QStringLiteral("rok"), QStringLiteral("střed"),
                           QStringLiteral("-status-")}));
    EXPECT_EQ(window.statusPanel(1)->width(), 120);

    const QList<QAction*> top = window.menuBar()->actions();
    // Nine top-level menus, from &Soubor to &Nápověda.
    ASSERT_EQ(top.size(), 9);
    EXPECT_EQ(top.front()->text(), QStringLiteral("&Soubor"));
    EXPECT_EQ(top.back()->text(), QStringLiteral("&Nápověda"));
    // Every item in MainMenu's list must exist as an action in the window.
    for (const MainMenuItem& item : MainMenu::items())
        EXPECT_NE(window.menuAction(item.nameText()), nullptr) << item.name;

    QAction* vfa = window.menuAction(QStringLiteral("mnu_vfa"));
    EXPECT_EQ(vfa->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    // After the rights string is applied, mnu_mal2 stays disabled and two items stay hidden
    // whatever the rights say.
    window.menuState().ApplyUserRights(QStringLiteral("SKAOTMJ-RFE-G"));
    EXPECT_TRUE(vfa->isEnabled()) << "its list window opens";
    EXPECT_FALSE(window.menuAction(QStringLiteral("mnu_mal2"))->isEnabled())
        << "the retail sale window is not built yet";
    EXPECT_TRUE(window.menuAction(QStringLiteral("mnu_editace"))->isEnabled());
    EXPECT_FALSE(window.menuAction(QStringLiteral("mnu_skladdatum"))->isVisible());
    EXPECT_FALSE(window.menuAction(QStringLiteral("mnu_LicencniPodminky"))->isVisible());

    QAction* log = window.menuAction(QStringLiteral("mnu_log"));
    EXPECT_TRUE(log->isCheckable());
    EXPECT_FALSE(log->isChecked());
    // mnu_log toggles the global Provadet_log flag and its own checked state together.
    log->trigger();
    EXPECT_TRUE(Provadet_log);
    EXPECT_TRUE(log->isChecked());
    log->trigger();
    EXPECT_FALSE(Provadet_log);

    // An empty status text shows two dots in the last panel.
    window.ZobrazStatus(QString());
    EXPECT_EQ(window.statusPanel(5)->text(), QStringLiteral(".."));
    // The window registers itself as the MainWindowLink instance.
    EXPECT_EQ(&MainWindowLink::instance(), static_cast<MainWindowLink*>(&window));
}

TEST(TFmainMenu, LoginFillsThePanelsAndEnablesTheMenu) {
    TestDatabases dbs;
    RecordingDialogService dialogs;
    dbs.pointProgramHere();
    TDM1 dm;
    DM1 = &dm;
    dm.Database_system.connect(dbs.systemParams());
    dm.startSystemTransaction();
    {
        TFmain window;
        window.setLoginOnShow(false);
        ASSERT_NE(window.user(), nullptr);
        // The login prompt always answers Supervisor with an empty password, and the password
        // prompt applies a change from empty to heslo1 entered twice.
        window.user()->setLoginPrompt([](const QStringList&) {
            return std::optional<Tobj_user::Credentials>({QStringLiteral("Supervisor"), QString()});
        });
        window.user()->setPasswordPrompt([](PasswordChange& change) {
            return change.apply(QString(), QStringLiteral("heslo1"), QStringLiteral("heslo1"));
        });
        window.show();
        ASSERT_TRUE(window.mnu_prihlaseniClick());
        const QString year = QString::number(TestDatabases::year());
        // Panels 1 to 4 show the user in angle brackets, the firm DEMO, the test year and 000.
        EXPECT_EQ(panelTexts(window).mid(1, 4),
                  (QStringList{QStringLiteral(">Supervisor<"), QStringLiteral("DEMO"), year,
                               QStringLiteral("000")}));
        EXPECT_EQ(window.databaseLabel()->text(), dm.Database_firma.path());
        EXPECT_TRUE(window.menuAction(QStringLiteral("mnu_prihlaseni"))->isEnabled());
        EXPECT_TRUE(window.menuAction(QStringLiteral("mnu_odbyt"))->isEnabled());
        // mnu_volbastrediska stays disabled while mnu_volbafirmy is enabled by the menu state.
        EXPECT_FALSE(window.menuAction(QStringLiteral("mnu_volbastrediska"))->isEnabled());
        EXPECT_TRUE(window.menuState().stateEnabled(QStringLiteral("mnu_volbafirmy")));
        Obj_dph().forget();
    }
    DM1 = nullptr;
    Akt_program = {};
}

// At the end of the program the open list windows close while the main window goes: they
// store their sort through the main window's key/value object, which must still be there.
TEST(TFmainMenu, ListWindowsOpenAtTheEndStoreTheirSort) {
    TestDatabases dbs;
    RecordingDialogService dialogs;
    dbs.pointProgramHere();
    TDM1 dm;
    DM1 = &dm;
    dm.Database_system.connect(dbs.systemParams());
    dm.startSystemTransaction();
    QString sortKey;
    {
        // Held by unique_ptr so that reset destroys the window at a chosen point while Fmain still
        // points at it.
        auto window = std::make_unique<TFmain>();
        Fmain = window.get();
        window->setLoginOnShow(false);
        window->user()->setLoginPrompt([](const QStringList&) {
            return std::optional<Tobj_user::Credentials>({QStringLiteral("Supervisor"), QString()});
        });
        window->user()->setPasswordPrompt([](PasswordChange& change) {
            return change.apply(QString(), QStringLiteral("heslo1"), QStringLiteral("heslo1"));
        });
        window->show();
        ASSERT_TRUE(window->mnu_prihlaseniClick());
        auto* opener = window->findChild<ModuleOpener*>();
        ASSERT_NE(opener, nullptr);
        TDataPohled0* adr = opener->open(QStringLiteral("ADR"));
        ASSERT_NE(adr, nullptr);
        // The key is built from the user's ID and the list's code, the same key the list window
        // stores its sort under.
        sortKey = ListRules::sortKey(window->user()->ID_uzivatele, adr->logic().code());
        adr->Aktualni_trideni = QStringLiteral("NAZEV");  // the user sorted the list
        // Destroying the main window closes the open list window, which stores its sort at that
        // moment.
        window.reset();
        Fmain = nullptr;
    }
    // A new TSyI on the firm database reads the stored value back.
    TSyI stored(dialogs);
    stored.SetDatabase(dm.Database_firma);
    EXPECT_EQ(stored.GetValue(sortKey), QStringLiteral("NAZEV"));
    Obj_dph().forget();
    DM1 = nullptr;
    Akt_program = {};
}

// A login through the menu replaces the user: the list windows of the previous login (its
// rights, its firm database) are closed, and the next opening serves the new user.
TEST(TFmainMenu, ALoginThroughTheMenuClosesThePreviousUsersListWindows) {
    TestDatabases dbs;
    RecordingDialogService dialogs;
    dbs.pointProgramHere();
    // Adds NOVAK, a non-supervisor user with the same firm and rights string and no password.
    TestDatabases::exec(
        dbs.system(),
        {QStringLiteral("insert into UZIVATEL (ID, JMENO, HESLO, FIRMA, STREDISKO, OBDOBI, "
                        "SUPERVISOR, MUSI_ZMENIT, MODULY) values ('NOVAK', 'Jan Novák', null, "
                        "'DEMO', '000', %1, 'F', 'F', 'SKAOTMJ-RFE-G')")
             .arg(TestDatabases::year())});
    // The helper's own connection is closed before the data module connects on its own.
    dbs.disconnect();
    TDM1 dm;
    DM1 = &dm;
    dm.Database_system.connect(dbs.systemParams());
    dm.startSystemTransaction();
    {
        TFmain window;
        Fmain = &window;
        window.setLoginOnShow(false);
        // The name is captured by reference, so the second login can answer as another user.
        QString name = QStringLiteral("Supervisor");
        window.user()->setLoginPrompt([&name](const QStringList&) {
            return std::optional<Tobj_user::Credentials>({name, QString()});
        });
        // Any password change is declined.
        window.user()->setPasswordPrompt([](PasswordChange&) { return false; });
        window.show();
        ASSERT_TRUE(window.mnu_prihlaseniClick());
        auto* opener = window.findChild<ModuleOpener*>();
        ASSERT_NE(opener, nullptr);
        QPointer<TDataPohled0> first = opener->open(QStringLiteral("ADR"));
        ASSERT_TRUE(first->logic().env().supervisor);
        first->close();  // hidden, kept for the next click

        name = QStringLiteral("Jan Novák");
        ASSERT_TRUE(window.mnu_prihlaseniClick());
        // The second login destroyed the hidden window left by the first.
        EXPECT_TRUE(first.isNull());
        TDataPohled0* adr = opener->open(QStringLiteral("ADR"));
        EXPECT_FALSE(adr->logic().env().supervisor);
        EXPECT_EQ(adr->logic().env().userId, QStringLiteral("NOVAK"));
        EXPECT_FALSE(adr->logic().wipe());  // refused: the new user is no supervisor
        Fmain = nullptr;
    }
    Obj_dph().forget();
    DM1 = nullptr;
    Akt_program = {};
}

TEST(TDPassChangeDialog, StaysOpenUntilTheChangeIsValid) {
    TestDatabases dbs;
    RecordingDialogService dialogs;
    db::Transaction tx(dbs.system());
    // A change for SUPER with the last flag set; the dialog shows the old password field disabled.
    PasswordChange change(dbs.system(), tx, QStringLiteral("SUPER"), true);
    TDPassChange dialog(change, dialogs);
    EXPECT_FALSE(dialog.e_old->isEnabled());
    EXPECT_EQ(dialog.e_new->maxLength(), 15);
    EXPECT_EQ(dialog.e_new->echoMode(), QLineEdit::Password);

    dialog.e_new->setText(QStringLiteral("abcdef"));
    dialog.e_new2->setText(QStringLiteral("abcdeg"));
    // Mismatched passwords show the mismatch text and leave the dialog open.
    dialog.bt_ok->click();
    EXPECT_EQ(dialogs.texts(), QStringList{PasswordChange::mismatchText()});
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    dialog.e_new2->setText(QStringLiteral("abcdef"));
    // Matching passwords let OK accept the dialog.
    dialog.bt_ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
