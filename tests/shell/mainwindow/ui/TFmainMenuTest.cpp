/*
 * Drives the main window through its status panels, menu actions, shortcuts, login and dispatcher,
 * checking what each step leaves visible, enabled or stored, and checks the password-change dialog
 * on its own. Tests that need a database prepare the test databases, point the program at them,
 * connect a data module to the system database, start a system transaction and publish the module
 * through the global DM1 before any window exists. After the window is gone they clear DM1 and
 * Akt_program again. LoggedInWindow reuses the SupervisorWindow fixture, and the ModuleOpener
 * child of the window is how tests reach the list windows the menu opens. Messages are read back
 * from a RecordingDialogService created by the test.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/login/FirmLogin.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/login/SazbyDPH.h"
#include "core/startup/TDM1.h"
#include "core/dbhelpers/TSyI.h"
#include "shell/list/ListRules.h"
#include "shell/mainwindow/MainMenu.h"
#include "shell/users/PasswordChange.h"
#include "shell/users/Tobj_user.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/codelists/ui/TDCiselniky.h"
#include "shell/users/ui/TDPassChange.h"
#include "shell/list/ui/TDataPohled0.h"
#include "shell/mainwindow/ui/TFmain.h"
#include "support/RecordingDialogService.h"
#include "support/SupervisorWindow.h"
#include "support/TestDatabases.h"

namespace {

// Collects the texts of status panels 0 to 5 in order, so the whole status bar compares against
// one string list.
QStringList panelTexts(const TFmain& window) {
    QStringList texts;
    for (int i = 0; i < 6; ++i) texts << window.statusPanel(i)->text();
    return texts;
}

// The main window of the supervisor of the test firm, shown; the tests log in.
class LoggedInWindow : public SupervisorWindow {
public:
    LoggedInWindow() { window->show(); }
    // Returns the window's ModuleOpener child, through which the tests look up list windows by
    // their code, such as "MAL" or "PRO".
    ModuleOpener& opener() { return *window->findChild<ModuleOpener*>(); }
};

TEST(TFmainMenu, StatusPanelsAndTheWholeMenuAppear) {
    RecordingDialogService dialogs;
    TFmain window;
    // Turned off before show() so that showing starts no login; the panels then keep the texts
    // they have before any login.
    window.setLoginOnShow(false);
    window.show();
    EXPECT_EQ(panelTexts(window),
              (QStringList{QStringLiteral("2026.01a"), QStringLiteral("Uživatel"),
                           QStringLiteral("Firma"), QStringLiteral("rok"), QStringLiteral("střed"),
                           QStringLiteral("-status-")}));
    // Panel 1 is the user panel; its width is fixed at 120.
    EXPECT_EQ(window.statusPanel(1)->width(), 120);

    const QList<QAction*> top = window.menuBar()->actions();
    ASSERT_EQ(top.size(), 9);
    EXPECT_EQ(top.front()->text(), QStringLiteral("&Soubor"));
    EXPECT_EQ(top.back()->text(), QStringLiteral("&Nápověda"));
    // Every item of MainMenu::items() must have an action reachable by its name text; the failure
    // message names the item.
    for (const MainMenuItem& item : MainMenu::items())
        EXPECT_NE(window.menuAction(item.nameText()), nullptr) << item.name;

    QAction* vfa = window.menuAction(QStringLiteral("mnu_vfa"));
    EXPECT_EQ(vfa->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    // The rights string goes straight to the menu state, without a login, and enables the items
    // checked below.
    window.menuState().ApplyUserRights(QStringLiteral("SKAOTMJ-RFE-G"));
    EXPECT_TRUE(vfa->isEnabled()) << "its list window opens";
    for (const char* item : {"mnu_mal2", "Mnu_PSC", "mnu_interniciselnik", "mnu_kalkulacka",
                             "mnu_downloadwww"})
        EXPECT_TRUE(window.menuAction(QString::fromLatin1(item))->isEnabled()) << item;
    EXPECT_TRUE(window.menuAction(QStringLiteral("mnu_editace"))->isEnabled());
    // These two items stay hidden even under the full rights string.
    EXPECT_FALSE(window.menuAction(QStringLiteral("mnu_skladdatum"))->isVisible());
    EXPECT_FALSE(window.menuAction(QStringLiteral("mnu_LicencniPodminky"))->isVisible());

    QAction* log = window.menuAction(QStringLiteral("mnu_log"));
    EXPECT_TRUE(log->isCheckable());
    EXPECT_FALSE(log->isChecked());
    // Triggering the checkable log item flips the global Provadet_log and the check mark together.
    // The second trigger turns both off again, so later tests start with logging off.
    log->trigger();
    EXPECT_TRUE(Provadet_log);
    EXPECT_TRUE(log->isChecked());
    log->trigger();
    EXPECT_FALSE(Provadet_log);

    // An empty status text is shown as ".." in panel 5.
    window.ZobrazStatus(QString());
    EXPECT_EQ(window.statusPanel(5)->text(), QStringLiteral(".."));
    // The window registers itself as the MainWindowLink instance, so the instance must be this
    // very object.
    EXPECT_EQ(&MainWindowLink::instance(), static_cast<MainWindowLink*>(&window));
}

TEST(TFmainMenu, LoginFillsThePanelsAndEnablesTheMenu) {
    TestDatabases dbs;
    RecordingDialogService dialogs;
    // The program paths must point at the test databases before the data module and the window are
    // built.
    dbs.pointProgramHere();
    TDM1 dm;
    // The window reaches the databases through the global DM1, so it is set before the window
    // exists.
    DM1 = &dm;
    dm.Database_system.connect(dbs.systemParams());
    dm.startSystemTransaction();
    {
        // Scoped so the window is destroyed while DM1 still points at dm; DM1 and Akt_program are
        // cleared only afterwards.
        TFmain window;
        window.setLoginOnShow(false);
        ASSERT_NE(window.user(), nullptr);
        // The login prompt answers "Supervisor" with an empty password. If the login asks for a
        // new password, "heslo1" is entered twice, so both entries match.
        window.user()->setLoginPrompt([](const QStringList&) {
            return std::optional<Tobj_user::Credentials>({QStringLiteral("Supervisor"), QString()});
        });
        window.user()->setPasswordPrompt([](PasswordChange& change) {
            return change.apply(QString(), QStringLiteral("heslo1"), QStringLiteral("heslo1"));
        });
        window.show();
        ASSERT_TRUE(window.mnu_prihlaseniClick());
        const QString year = QString::number(TestDatabases::year());
        // Panels 1 to 4 after login: the user in angle brackets, firm DEMO, the year of the test
        // databases and centre 000.
        EXPECT_EQ(panelTexts(window).mid(1, 4),
                  (QStringList{QStringLiteral(">Supervisor<"), QStringLiteral("DEMO"), year,
                               QStringLiteral("000")}));
        EXPECT_EQ(window.databaseLabel()->text(), dm.Database_firma.path());
        EXPECT_TRUE(window.menuAction(QStringLiteral("mnu_prihlaseni"))->isEnabled());
        EXPECT_TRUE(window.menuAction(QStringLiteral("mnu_odbyt"))->isEnabled());
        // With a single centre in the firm, the choice of centre stays disabled.
        EXPECT_FALSE(window.menuAction(QStringLiteral("mnu_volbastrediska"))->isEnabled());
        // Read from the menu state rather than from the action.
        EXPECT_TRUE(window.menuState().stateEnabled(QStringLiteral("mnu_volbafirmy")));
        Obj_dph().forget();
    }
    DM1 = nullptr;
    Akt_program = {};
}

// At the end of the program the open list windows close while the main window goes: they
// store their sort through the main window's key/value object, which must still be there.
TEST(TFmainMenu, ListWindowsOpenAtTheEndStoreTheirSort) {
    LoggedInWindow l;
    ASSERT_TRUE(l.window->mnu_prihlaseniClick());
    TDataPohled0* adr = l.opener().open(QStringLiteral("ADR"));
    ASSERT_NE(adr, nullptr);
    // Built while the window is alive, because it needs the user ID and the list's code.
    const QString sortKey = ListRules::sortKey(l.window->user()->ID_uzivatele, adr->logic().code());
    adr->Aktualni_trideni = QStringLiteral("NAZEV");  // the user sorted the list
    // Destroying the window closes the open list. The list stores Aktualni_trideni under sortKey
    // while the window's key/value object still exists.
    l.window.reset();
    // Fmain would otherwise still point at the destroyed window.
    Fmain = nullptr;
    // A fresh TSyI on the fixture's firm database reads back what the closing list stored.
    TSyI stored(l.dialogs);
    stored.SetDatabase(l.dm.Database_firma);
    EXPECT_EQ(stored.GetValue(sortKey), QStringLiteral("NAZEV"));
}

// A login through the menu replaces the user: the list windows of the previous login (its
// rights, its firm database) are closed, and the next opening serves the new user.
TEST(TFmainMenu, ALoginThroughTheMenuClosesThePreviousUsersListWindows) {
    TestDatabases dbs;
    RecordingDialogService dialogs;
    dbs.pointProgramHere();
    // Adds NOVAK, a second user who is not a supervisor and has no password, in the same firm,
    // centre and year as the supervisor.
    TestDatabases::exec(
        dbs.system(),
        {QStringLiteral("insert into UZIVATEL (ID, JMENO, HESLO, FIRMA, STREDISKO, OBDOBI, "
                        "SUPERVISOR, MUSI_ZMENIT, MODULY) values ('NOVAK', 'Jan Novák', null, "
                        "'DEMO', '000', %1, 'F', 'F', 'SKAOTMJ-RFE-G')")
             .arg(TestDatabases::year())});
    // The setup connection is dropped before the data module opens its own.
    dbs.disconnect();
    TDM1 dm;
    DM1 = &dm;
    dm.Database_system.connect(dbs.systemParams());
    dm.startSystemTransaction();
    {
        TFmain window;
        // Fmain points at this window only while it lives and is reset before the scope ends.
        Fmain = &window;
        window.setLoginOnShow(false);
        // Captured by reference, so assigning another name later makes the next login use that
        // user.
        QString name = QStringLiteral("Supervisor");
        window.user()->setLoginPrompt([&name](const QStringList&) {
            return std::optional<Tobj_user::Credentials>({name, QString()});
        });
        // Any password-change request is declined; both logins still succeed.
        window.user()->setPasswordPrompt([](PasswordChange&) { return false; });
        window.show();
        ASSERT_TRUE(window.mnu_prihlaseniClick());
        auto* opener = window.findChild<ModuleOpener*>();
        ASSERT_NE(opener, nullptr);
        // A QPointer becomes null when the list window is deleted. That is how the test tells a
        // destroyed list from one that is only hidden.
        QPointer<TDataPohled0> first = opener->open(QStringLiteral("ADR"));
        ASSERT_TRUE(first->logic().env().supervisor);
        first->close();  // hidden, kept for the next click

        // The next menu login now answers with NOVAK's name.
        name = QStringLiteral("Jan Novák");
        ASSERT_TRUE(window.mnu_prihlaseniClick());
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

// Ctrl+Shift+O belongs to "Proforma faktura" and "Osnova": the first offered one in menu
// order runs and shows the key, never neither nor both.
TEST(TFmainMenu, AShortcutSharedByTwoItemsRunsTheFirstOfferedOne) {
    LoggedInWindow l;
    ASSERT_TRUE(l.window->mnu_prihlaseniClick());
    TFmain& w = *l.window;
    w.activateWindow();
    // Key clicks reach the window's shortcuts only once it is active, so the test waits for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QKeySequence keyO(QStringLiteral("Ctrl+Shift+O"));
    // Only "Proforma faktura" holds the key. "Osnova" gets none, and its text carries no key
    // either.
    EXPECT_EQ(w.menuAction(QStringLiteral("mnu_pro"))->shortcut(), keyO);
    EXPECT_TRUE(w.menuAction(QStringLiteral("mnu_u2_osnova"))->shortcut().isEmpty());
    // One key, one item: the other one does not show the key either.
    EXPECT_EQ(w.menuAction(QStringLiteral("mnu_u2_osnova"))->text(), u"Osnova");

    // The key goes to the window. The opener must then hold the PRO list and no OSNOVA list.
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(l.opener().window(QStringLiteral("PRO")), nullptr);
    EXPECT_EQ(l.opener().window(QStringLiteral("OSNOVA")), nullptr);
    l.opener().closeAll();

    // Without the sales right the key goes to the chart of accounts.
    w.menuState().ApplyUserRights(QStringLiteral("T"));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(l.opener().window(QStringLiteral("PRO")), nullptr);
    EXPECT_NE(l.opener().window(QStringLiteral("OSNOVA")), nullptr);
    l.opener().closeAll();

    // Ctrl+Shift+C: "Ceník" of the stock menu, else the one of the retail menu.
    w.menuState().ApplyUserRights(QStringLiteral("KA"));
    // With "KA" the stock-menu item holds the key; with "A" alone it moves to the retail-menu
    // item.
    EXPECT_EQ(w.menuAction(QStringLiteral("mnu_cenik"))->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    w.menuState().ApplyUserRights(QStringLiteral("A"));
    EXPECT_EQ(w.menuAction(QStringLiteral("mnu_cenikM"))->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+Shift+C")));
}

TEST(TFmainMenu, TheRetailListPostalCodesAndCodeListsOpenFromTheMenu) {
    LoggedInWindow l;
    ASSERT_TRUE(l.window->mnu_prihlaseniClick());
    // Cleared after the login, so the final check covers only the messages from opening these menu
    // items.
    l.dialogs.clear();
    l.window->menuAction(QStringLiteral("mnu_mal2"))->trigger();
    TDataPohled0* mal = l.opener().window(QStringLiteral("MAL"));
    ASSERT_NE(mal, nullptr);
    EXPECT_TRUE(mal->isVisible());
    // Trimmed before comparing, so padding around the stored code does not matter.
    EXPECT_EQ(mal->Datapohled().Kod_nahradni.trimmed(), QStringLiteral("MAL"));
    l.window->menuAction(QStringLiteral("Mnu_PSC"))->trigger();
    ASSERT_NE(l.opener().window(QStringLiteral("PSC")), nullptr);
    EXPECT_TRUE(l.opener().window(QStringLiteral("PSC"))->isVisible());
    l.window->menuAction(QStringLiteral("mnu_interniciselnik"))->trigger();
    TDCiselniky* codeLists = l.window->findChild<TDCiselniky*>();
    ASSERT_NE(codeLists, nullptr);
    EXPECT_TRUE(codeLists->isVisible());
    codeLists->close();
    l.window->menuAction(QStringLiteral("mnu_interniciselnik"))->trigger();
    // Closing hides the code-list dialog; the second trigger shows the same object instead of
    // building a new one.
    EXPECT_EQ(l.window->findChild<TDCiselniky*>(), codeLists);  // kept, shown again
    EXPECT_TRUE(l.dialogs.texts().isEmpty()) << l.dialogs.texts().join(u'|').toStdString();
}

// Closing the cost-centre list counts the cost centres again: a second one offers the
// cost-centre choice and the transfers at once.
TEST(TFmainMenu, ClosingTheCostCentreListOffersTheTransfersOfASecondCentre) {
    LoggedInWindow l;
    ASSERT_TRUE(l.window->mnu_prihlaseniClick());
    TFmain& w = *l.window;
    EXPECT_FALSE(w.menuAction(QStringLiteral("mnu_volbastrediska"))->isEnabled());
    w.menuAction(QStringLiteral("mnu_strediska"))->trigger();
    TDataPohled0* centres = l.opener().window(QStringLiteral("STRED"));
    ASSERT_NE(centres, nullptr);
    // The second centre is inserted while the list is open. The menu learns of it only when the
    // list closes.
    TestDatabases::exec(l.dm.Database_firma,
                        {QStringLiteral("insert into STRED (ID, NAZEV) values ('002', 'Druhé')")});
    EXPECT_FALSE(w.menuAction(QStringLiteral("mnu_prp"))->isEnabled());
    // Closing the list counts the centres again. The count of two enables the centre choice and
    // both transfer items.
    centres->close();
    EXPECT_TRUE(w.menuAction(QStringLiteral("mnu_volbastrediska"))->isEnabled());
    EXPECT_TRUE(w.menuAction(QStringLiteral("mnu_prp"))->isEnabled());
    EXPECT_TRUE(w.menuAction(QStringLiteral("mnu_prv"))->isEnabled());
}

// Hidden items still run through the dispatcher; the web item hands its address to the
// desktop's opener as one argument.
TEST(TFmainMenu, HiddenRepairItemAndTheDownloadCentre) {
    RecordingDialogService dialogs;
    TFmain window;
    window.setLoginOnShow(false);
    // MenuAccess with only loggedIn set is enough for the dispatcher to run an item by name, even
    // one the menu hides.
    MenuAccess access;
    access.loggedIn = true;
    EXPECT_EQ(window.dispatcher().dispatch(QStringLiteral("OpravastarhosouboruV1"), access),
              MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Hotovo - provedeno 1")});

    QTemporaryDir dir;
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", dir.path().toLocal8Bit());
    QFile opener(dir.filePath(QStringLiteral("xdg-open")));
    opener.open(QIODevice::WriteOnly);
    opener.write("#!/bin/sh\necho \"$#:$1\" > \"$0.out\"\n");
    opener.close();
    // Without the owner-execute bit the script could not be run as a program.
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    window.menuAction(QStringLiteral("mnu_downloadwww"))->trigger();
    // With PATH reduced, the calculator program is not found, which produces the "není
    // nainstalována" message.
    window.menuAction(QStringLiteral("mnu_kalkulacka"))->trigger();
    // Restored before any assertion can end the test early.
    qputenv("PATH", oldPath);
    QFile out(dir.filePath(QStringLiteral("xdg-open.out")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The "1:" prefix shows the address arrived as a single argument.
    EXPECT_TRUE(out.readAll().startsWith("1:https://"));
    // The two texts are the repair item's message and the missing calculator's message.
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_TRUE(dialogs.texts().last().contains(QStringLiteral("není nainstalována")));
}

TEST(TDPassChangeDialog, StaysOpenUntilTheChangeIsValid) {
    TestDatabases dbs;
    RecordingDialogService dialogs;
    db::Transaction tx(dbs.system());
    // Built with the flag set to true; the dialog below then keeps the old-password field
    // disabled.
    PasswordChange change(dbs.system(), tx, QStringLiteral("SUPER"), true);
    TDPassChange dialog(change, dialogs);
    EXPECT_FALSE(dialog.e_old->isEnabled());
    EXPECT_EQ(dialog.e_new->maxLength(), 15);
    EXPECT_EQ(dialog.e_new->echoMode(), QLineEdit::Password);

    dialog.e_new->setText(QStringLiteral("abcdef"));
    dialog.e_new2->setText(QStringLiteral("abcdeg"));
    // Mismatched entries: the dialog shows mismatchText() and stays unaccepted, so the user can
    // correct the entries.
    dialog.bt_ok->click();
    EXPECT_EQ(dialogs.texts(), QStringList{PasswordChange::mismatchText()});
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    dialog.e_new2->setText(QStringLiteral("abcdef"));
    // With matching entries the same click accepts the dialog.
    dialog.bt_ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
