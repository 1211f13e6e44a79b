/*
 * Exercises the administration menu on a supervisor's main window: the configuration dialog,
 * wiping a cost centre or the whole firm, importing the shipped system tables, and starting the
 * remote-help program. AdminWindow builds on SupervisorWindow, registers the menu in its
 * constructor and resets the module settings on destruction. seed() puts rows into both cost
 * centres, rows() and wiped() count them, and run() calls a dispatcher handler by name. The tests
 * check the recorded dialogs, the row counts in the firm and system databases, and files under the
 * program's folders.
 */
#include <QThread>
#include <QElapsedTimer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "core/dbhelpers/TSyI.h"
#include "core/files/IniFile.h"
#include "core/login/FirmLogin.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/settings/ui/AdministrationMenu.h"
#include "shell/settings/ui/TDkonfigurace.h"
#include "support/SupervisorWindow.h"

namespace {

class AdminWindow : public SupervisorWindow {
public:
    // Registers the menu handlers that trigger() and run() reach.
    AdminWindow() { AdministrationMenu::Register(*window); }
    // The tests change the global module settings, so they are reset here before the next test
    // runs.
    ~AdminWindow() { ResetModuleSettings(); }

    // Rows of both cost centres in the five wiped tables and a cash document.
    void seed() {
        // Each of 000 and 001 gets one row in each of the five tables wiped() counts, so wiped()
        // gives 5 per centre before a wipe. POKLADNA also gets a row per centre, with AIC 1 and 2
        // from c.toInt() + 1, to show that the cash desks stay.
        for (const char* centre : {"000", "001"}) {
            const QString c = QString::fromLatin1(centre);
            TestDatabases::exec(dm.Database_firma, {
                QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK) values ('%1', 'VFA', '00001', 2026)").arg(c),
                QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI) values ('%1', 'VFA', '00001', 1)").arg(c),
                QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD) values ('Z1', '%1', '0')").arg(c),
                QStringLiteral("insert into ADRESAR (ID, STRED) values ('NOVAK', '%1')").arg(c),
                QStringLiteral("insert into MAL_UZAVER (CISLO_DOKLADU, STRED, ID_SKLAD) values ('000001', '%1', '0')").arg(c),
                QStringLiteral("insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU) values (%1, 1, 'KC', '%2', 'P', '1')").arg(c.toInt() + 1).arg(c),
            });
        }
    }
    // Rows of a table in a cost centre ("" every centre).
    int rows(db::Database& database, const char* table, const QString& centre = {}) {
        // Counts through a fresh transaction, so it sees what the handlers have committed.
        db::Transaction tx(database);
        db::Query q(database, tx);
        // An empty centre counts the whole table, e.g. rows(db, "POKLADNA") covers both centres.
        q.setSql(QStringLiteral("select count(*) from %1%2").arg(QString::fromLatin1(table),
            centre.isEmpty() ? QString() : QStringLiteral(" where STRED = '%1'").arg(centre)));
        q.execute();
        q.next();
        return int(q.value(0).toInt());
    }
    int wiped(const QString& centre) {
        int n = 0;
        for (const char* t : {"DOKLADY", "POHYB", "CENIK", "ADRESAR", "MAL_UZAVER"}) n += rows(dm.Database_firma, t, centre);
        return n;
    }
    // Calls the named handler from the dispatcher directly instead of going through a menu entry.
    void run(const char* handler) { window->dispatcher().handler(QString::fromLatin1(handler))(); }
};

template <typename W>
W* child(QWidget* parent, const char* name) {
    return parent->findChild<W*>(QString::fromLatin1(name));
}

}  // namespace

TEST(AdministrationMenuTest, TheConfigurationStoresOnEscAndKeepsAWrongFieldOpen) {
    AdminWindow w;
    ASSERT_TRUE(w.login());
    w.trigger("mnu_konfig");
    auto* dialog = w.window->findChild<TDkonfigurace*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    // Six pages; the last one shows the paths of both databases.
    EXPECT_EQ(dialog->pages()->count(), 6);

    dialog->pages()->setCurrentIndex(5);
    EXPECT_EQ(child<QLineEdit>(dialog, "System_SYSTEM_database")->text(), w.dm.Database_system.path());
    EXPECT_EQ(child<QLineEdit>(dialog, "System_FIRMA_database")->text(), w.dm.Database_firma.path());
    dialog->Prevkarta();
    EXPECT_EQ(dialog->pages()->currentIndex(), 4);
    dialog->nextkarta();
    dialog->nextkarta();
    EXPECT_EQ(dialog->pages()->currentIndex(), 5);  // no wrapping

    child<QComboBox>(dialog, "CB_velikost_pisma")->setCurrentText(QStringLiteral("12"));
    child<QComboBox>(dialog, "dph_vfa")->setCurrentText(QStringLiteral("21"));
    child<QLineEdit>(dialog, "Obdobi1")->setText(QStringLiteral("2025 07"));
    child<QLineEdit>(dialog, "odb_splatnost")->setText(QStringLiteral("abc"));
    w.dialogs.clear();
    // Esc stores rather than cancels. With a bad odb_splatnost the dialog stays open, shows one
    // error and moves to that field's page, index 2, and the valid font size is not applied yet.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(w.dialogs.texts(), QStringList{QStringLiteral("'abc' není platné celé číslo")});
    EXPECT_EQ(dialog->pages()->currentIndex(), 2);  // on the wrong field's tab
    EXPECT_EQ(Velikost_pisma, 10);

    child<QLineEdit>(dialog, "odb_splatnost")->setText(QStringLiteral("30"));
    // Once the field is fixed, one Esc stores everything: the globals, the ini file and the period
    // key obdobi.rm1.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Velikost_pisma, 12);
    EXPECT_EQ(Odbyt_params.Obvykla_splatnost, 30);
    EXPECT_EQ(Odbyt_params.Sazba_DPH_VFA, QStringLiteral("21"));
    EXPECT_EQ(w.window->syI()->GetValue(QStringLiteral("obdobi.rm1")), QStringLiteral("2025 07"));
    const IniFile ini(IniFilePath());
    EXPECT_EQ(ini.readString(QStringLiteral("Obecne"), QStringLiteral("Velikost_Písma"), {}),
              QStringLiteral("12"));
}

// The choices are filled when the dialog is shown: each box is still wide enough for its
// longest choice ("Standardní", not "Standarc").
TEST(AdministrationMenuTest, TheConfigurationsChoicesAreShownWhole) {
    AdminWindow w;
    ASSERT_TRUE(w.login());
    w.trigger("mnu_konfig");
    auto* dialog = w.window->findChild<TDkonfigurace*>();
    ASSERT_NE(dialog, nullptr);
    int checked = 0;
    for (int page = 0; page < dialog->pages()->count(); ++page) {
        dialog->pages()->setCurrentIndex(page);
        QCoreApplication::processEvents();  // the layouts' pending requests
        QWidget* shown = dialog->pages()->currentWidget();
        for (QComboBox* box : shown->findChildren<QComboBox*>()) {
            if (box->count() == 0) continue;
            // A separate box with the same font and items, sized to its contents, gives the width
            // the longest choice needs; each filled box has to be at least that wide.
            QComboBox whole;
            whole.setFont(box->font());
            for (int i = 0; i < box->count(); ++i) whole.addItem(box->itemText(i));
            whole.setSizeAdjustPolicy(QComboBox::AdjustToContents);
            EXPECT_GE(box->width(), whole.sizeHint().width()) << box->objectName().toStdString();
            ++checked;
        }
    }
    // More than five filled boxes have to be checked, so a dialog without choices cannot pass.
    EXPECT_GT(checked, 5);
    QTest::keyClick(dialog, Qt::Key_Escape);
}

TEST(AdministrationMenuTest, OnlyTheSupervisorNamedSoWipesACostCentreAndOnlyItsOwnRows) {
    AdminWindow w;
    ASSERT_TRUE(w.login());
    // The login's cost centre 000 is the one mnu_initstredClick wipes; 001 has to stay untouched.
    ASSERT_EQ(Akt_program.stred, QStringLiteral("000"));
    w.seed();
    const struct {
        const char* name;
        bool supervisor;
        bool code;
        bool wiped;
        QStringList messages;
    } cases[] = {
        {"supervisor", true, true, false, {QStringLiteral("Tuto funkci nemůže tento uživatel zvolit !!!")}},
        {"Supervisor", false, true, false, {QStringLiteral("Tuto funkci nemůže tento uživatel zvolit !!!")}},
        {"Supervisor", true, false, false, {}},
        {"Supervisor", true, true, true, {QStringLiteral("Inicializace všech dat STŘEDISKA byla provedena!!")}},
    };
    for (const auto& c : cases) {
        // Name and flag are set on the logged-in user before each run; confirmCode answers the
        // code prompt, whose warnings land in codeWarnings.
        w.window->user()->Jmeno = QString::fromUtf8(c.name);
        w.window->user()->Supervisor = c.supervisor;
        w.confirmCode = c.code;
        w.dialogs.clear();
        w.codeWarnings.clear();
        w.run("mnu_initstredClick");
        EXPECT_EQ(w.dialogs.texts(), c.messages) << c.name << c.supervisor << c.code;
        EXPECT_EQ(w.wiped(QStringLiteral("000")), c.wiped ? 0 : 5) << c.name << c.supervisor << c.code;
        EXPECT_EQ(w.wiped(QStringLiteral("001")), 5);
        // The code warning appears once the user passes the name-and-flag check, whatever the code
        // answer is.
        EXPECT_EQ(w.codeWarnings.size(), c.name == QLatin1String("Supervisor") && c.supervisor ? 1 : 0);
    }
    EXPECT_EQ(w.codeWarnings.value(0), QStringLiteral("Funkce VYMAŽE všechna DATA CELÉHO STŘEDISKA \rBEZ MOŽNOSTI obnovení !!!"));
    EXPECT_EQ(w.rows(w.dm.Database_firma, "POKLADNA"), 2);  // the cash desks stay

    // A delete that fails takes the earlier ones back with it.
    TestDatabases::exec(w.dm.Database_firma, {
        QStringLiteral("create exception E_NEMAZAT 'nelze'"),
        QStringLiteral("create trigger T_NEMAZAT for ADRESAR before delete as begin exception E_NEMAZAT; end"),
    });
    w.dialogs.clear();
    w.run("mnu_initfirmaClick");
    // One error dialog, and 001 keeps all five rows: no delete of the failed wipe remains.
    ASSERT_EQ(w.dialogs.shown().size(), 1);
    EXPECT_EQ(w.dialogs.shown()[0].type, DialogType::Error);
    EXPECT_EQ(w.wiped(QStringLiteral("001")), 5);
    EXPECT_EQ(w.codeWarnings.last(), QStringLiteral("Funkce VYMAŽE všechna DATA CELÉ FIRMY \rBEZ MOŽNOSTI obnovení !!!"));

    TestDatabases::exec(w.dm.Database_firma, {QStringLiteral("drop trigger T_NEMAZAT")});
    w.dialogs.clear();
    w.run("mnu_initfirmaClick");
    EXPECT_EQ(w.dialogs.texts(), QStringList{QStringLiteral("Inicializace všech dat FIRMY byla provedena!!")});
    // wiped() with an empty centre counts every centre, so 0 means the whole firm was cleared,
    // while POKLADNA keeps its two rows.
    EXPECT_EQ(w.wiped(QString()), 0);
    EXPECT_EQ(w.rows(w.dm.Database_firma, "POKLADNA"), 2);
}

TEST(AdministrationMenuTest, TheSystemTablesComeOnceHoweverOftenTheyAreImported) {
    AdminWindow w;
    ASSERT_TRUE(w.login());
    // The shipped system database the import reads, under ImpSestavy in the program folder.
    const QString source = JoinPath(Akt_program.exedir, QStringLiteral("ImpSestavy/system.gdb"));

    // Without the shipped file: said, nothing copied, no "OK".
    w.dialogs.clear();
    w.trigger("mnu_importsestav");
    ASSERT_EQ(w.dialogs.shown().size(), 1);
    EXPECT_EQ(w.dialogs.shown()[0].type, DialogType::Error);

    ASSERT_TRUE(QDir().mkpath(QFileInfo(source).path()));
    // The shipped file starts as a copy of the test system database, so only the rows inserted
    // below differ from what is already there.
    ASSERT_TRUE(QFile::copy(w.dbs.systemPath(), source));
    {
        db::Database shipped;
        shipped.connect(w.dbs.params(source));
        // Of the two SESTAVY rows inserted here, only one arrives, as the authors + 1 count below
        // shows; FILTRY and CISELNIK each gain their one row.
        TestDatabases::exec(shipped, {
            QStringLiteral("insert into SESTAVY (AIC, NAZEV, AUTORSKA, AUTOR_ID) values (9001, 'Nová', 'T', 'NOVA1')"),
            QStringLiteral("insert into SESTAVY (AIC, NAZEV, AUTORSKA, AUTOR_ID) values (9002, 'Cizí', 'F', 'CIZI1')"),
            QStringLiteral("insert into FILTRY (CISLO, ID_DATABAZE, NAZEV) values (9001, 'ADR', 'Nový filtr')"),
            QStringLiteral("insert into CISELNIK (ID, PORADI, HODNOTA) values ('ZKOUSKA', 1, 'x')"),
        });
    }
    const int authors = w.rows(w.dm.Database_system, "SESTAVY");
    const int filters = w.rows(w.dm.Database_system, "FILTRY");
    const int codes = w.rows(w.dm.Database_system, "CISELNIK");
    // Two runs give the same counts, so a second import adds nothing.
    for (int run = 0; run < 2; ++run) {
        w.dialogs.clear();
        w.trigger("mnu_importsestav");
        EXPECT_EQ(w.dialogs.texts(), (QStringList{QStringLiteral("Sestavy OK"), QStringLiteral("Filtry OK"), QStringLiteral("Sestavy OK")}));
        EXPECT_EQ(w.rows(w.dm.Database_system, "SESTAVY"), authors + 1);
        EXPECT_EQ(w.rows(w.dm.Database_system, "FILTRY"), filters + 1);
        EXPECT_EQ(w.rows(w.dm.Database_system, "CISELNIK"), codes + 1);
    }
    // The import leaves a log file in the dump folder.
    EXPECT_TRUE(QFile::exists(JoinPath(Akt_program.dumpdir, QStringLiteral("Import systémových tabulek.txt"))));

    // At login, UPDATE.NOW runs the same import and goes once it has succeeded.
    const QString marker = JoinPath(Akt_program.exedir, QStringLiteral("ImpSestavy/UPDATE.NOW"));
    // An empty UPDATE.NOW marker makes login run the import; FILTRY 9001 is deleted first so the
    // count shows it came back.
    QFile(marker).open(QIODevice::WriteOnly);
    TestDatabases::exec(w.dm.Database_system, {QStringLiteral("delete from FILTRY where CISLO = 9001")});
    w.dialogs.clear();
    ASSERT_TRUE(w.window->firmLogin()->login_firma(Akt_program.firma, Akt_program.rok));
    EXPECT_TRUE(w.dialogs.texts().contains(QStringLiteral("Filtry OK")));
    EXPECT_EQ(w.rows(w.dm.Database_system, "FILTRY"), filters + 1);
    EXPECT_FALSE(QFile::exists(marker));

    QFile(marker).open(QIODevice::WriteOnly);
    // Without the shipped file the login import fails while login still succeeds, and the marker
    // stays for the next login.
    ASSERT_TRUE(QFile::remove(source));
    ASSERT_TRUE(w.window->firmLogin()->login_firma(Akt_program.firma, Akt_program.rok));
    EXPECT_TRUE(QFile::exists(marker));  // tried again next time
}

TEST(AdministrationMenuTest, RemoteHelpStartsTheProgramOfTheProgramFolderWithoutArguments) {
    AdminWindow w;
    // The remote-help program is looked for under ShowMyPC in the program folder.
    const QString program = JoinPath(Akt_program.exedir, QStringLiteral("ShowMyPC/ShowMyPC"));
    w.dialogs.clear();
    w.run("mnu_vzdalenapomocspcClick");
    // Without the program, the message names its full path after a carriage return.
    EXPECT_EQ(w.dialogs.texts(), QStringList{QStringLiteral("Není přítomný program pro přístup ke vzdálené ploše...\r") + program});

    ASSERT_TRUE(QDir().mkpath(QFileInfo(program).path()));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes its argument count next to itself, sends its streams to /dev/null and
    // sleeps 30 seconds.
    script.write("#!/bin/sh\nexec </dev/null >/dev/null 2>&1\necho $# > \"$(dirname \"$0\")/ran\"\nsleep 30\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    w.dialogs.clear();
    QElapsedTimer clock;
    clock.start();
    w.run("mnu_vzdalenapomocspcClick");
    EXPECT_LT(clock.elapsed(), 10'000);  // started and left running, not waited for
    ASSERT_EQ(w.dialogs.texts().size(), 1);
    EXPECT_TRUE(w.dialogs.texts()[0].startsWith(QStringLiteral("Po odkliknutí")));
    // Nothing ends the session after a time, so the message promises no time limit.
    EXPECT_FALSE(w.dialogs.texts()[0].contains(QStringLiteral("hodin"))) << w.dialogs.texts()[0].toStdString();
    EXPECT_TRUE(w.dialogs.texts()[0].endsWith(QStringLiteral("(dokumenty...)\r\rDěkuji za spolupráci. autor programu")));
    QFile ran(QFileInfo(program).path() + QStringLiteral("/ran"));
    // Waits up to 5 seconds, 100 steps of 50 ms, for the script's file; "0" in it means the
    // program got no arguments.
    for (int i = 0; i < 100 && !ran.exists(); ++i) QThread::msleep(50);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(ran.readAll().trimmed(), QByteArray("0"));
}
