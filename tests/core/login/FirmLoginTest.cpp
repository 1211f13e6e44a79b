/*
 * Drives FirmLogin against test databases: each test connects the system database, starts its
 * transaction and fixes the login's today before calling login_firma. It then checks the opened
 * firm database, the window link, the report variables in Promenne_sestav and global state such as
 * Akt_program and the VAT rates. FailedSwitchTest first logs into DEMO and selects cost centre
 * K01, keeps a snapshot, and after each failed switch expects that snapshot unchanged and the firm
 * still answering queries. Other tests feed bad ids and years, broken, damaged, set-aside or
 * old-structure files, and check the dialogs shown and what is left on disk.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include "core/files/ProfilIni.h"
#include "core/login/FirmLogin.h"
#include "core/login/PromenneSestav.h"
#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "support/RecordingDialogService.h"
#include "support/RecordingMainWindowLink.h"
#include "support/TestDatabases.h"

namespace {

class FirmLoginTest : public ::testing::Test {
protected:
    // Program paths are pointed at the test databases before anything connects; setToday gives the
    // login a fixed date, so the rate checks do not depend on when the tests run.
    void SetUp() override {
        dbs.pointProgramHere();
        dm.Database_system.connect(dbs.systemParams());
        dm.startSystemTransaction();
        login.setToday(QDate(2026, 3, 5));
    }
    // Obj_dph and Akt_program are globals that outlive the fixture; clearing them keeps one test's
    // firm, rates or sqldir from leaking into the next.
    void TearDown() override {
        Obj_dph().forget();
        Akt_program = {};
    }

    QString year() const { return QString::number(TestDatabases::year()); }
    void execSystem(const QString& sql) { TestDatabases::exec(dbs.system(), {sql}); }
    // Drops dbs's own connections after the write, so the firm file is not held open by dbs when
    // the login opens it next.
    void execFirm(const QString& sql) {
        TestDatabases::exec(dbs.firm(), {sql});
        dbs.disconnect();
    }

    TestDatabases dbs;
    RecordingDialogService dialogs;
    RecordingMainWindowLink window;
    TDM1 dm;
    // Built from dm and dialogs, which must be declared above it: members are constructed in
    // declaration order, so moving it up would hand it unbuilt objects.
    FirmLogin login{dm, dialogs};
};

TEST_F(FirmLoginTest, OpensTheFirmAndFillsTheReportVariables) {
    // SS is set to null here so the account variable can be checked first without and later with
    // its SS suffix.
    execSystem(
        QStringLiteral("update FIRMY set UCET_CISLO = '1234', KOD_BANKY = '0100', "
                       "SS = null, BANKA = 'KB', REGISTRACE = 'oddíl C, vložka 7' where ID = 'DEMO'"));
    ASSERT_TRUE(login.login_firma(QStringLiteral("DEMO"), year()));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();

    EXPECT_TRUE(dm.Database_firma.isConnected());
    EXPECT_EQ(dm.Database_firma.path(),
              dbs.dataDir() + QStringLiteral("/DEMO-") + year() + QStringLiteral(".gdb"));
    EXPECT_EQ(window.databaseName, dm.Database_firma.path());
    EXPECT_EQ(window.panels.value(MainWindowLink::PanelFirma), QStringLiteral("DEMO"));
    EXPECT_EQ(window.panels.value(MainWindowLink::PanelRok), year());
    EXPECT_FALSE(window.severalCostCentres);

    // Slot positions are fixed: 6 joins UCET_CISLO and KOD_BANKY as "1234 / 0100", and the second
    // login below turns it into "1234 / 0100 SS:77" once SS is set.
    ASSERT_EQ(Promenne_sestav.size(), 101);
    EXPECT_EQ(Promenne_sestav[0], QStringLiteral("Demonstrační firma s.r.o."));
    EXPECT_EQ(Promenne_sestav[4], QStringLiteral("12345678"));
    EXPECT_EQ(Promenne_sestav[5], QStringLiteral("CZ12345678"));
    EXPECT_EQ(Promenne_sestav[6], QStringLiteral("1234 / 0100"));
    EXPECT_EQ(Promenne_sestav[7], QStringLiteral("KB"));
    EXPECT_EQ(Promenne_sestav[8], QStringLiteral("oddíl C, vložka 7"));
    EXPECT_EQ(Promenne_sestav[14], QStringLiteral("Jméno uživatele"));
    EXPECT_EQ(Promenne_sestav[16], QStringLiteral("12%"));
    EXPECT_EQ(Promenne_sestav[17], QStringLiteral("21%"));
    EXPECT_EQ(Promenne_sestav[18], QStringLiteral("Kč"));
    EXPECT_EQ(Promenne_sestav[22], QStringLiteral("Filtry sestavy"));
    EXPECT_EQ(Promenne_sestav[23], QStringLiteral("Název sestavy"));
    EXPECT_TRUE(Promenne_sestav[24].isEmpty());

    EXPECT_EQ(Akt_program.firma, QStringLiteral("DEMO"));
    EXPECT_EQ(Akt_program.rok, year());
    EXPECT_TRUE(Akt_program.platcedph);
    EXPECT_FALSE(Akt_program.jucto);
    // The rates are read from the firm's SAZBY_DPH for the fixed today and joined with semicolons;
    // Akt_sazby_urceny records that they were found.
    EXPECT_EQ(Akt_sazby_s, QStringLiteral("0;12;21"));
    EXPECT_TRUE(Akt_sazby_urceny);
    ASSERT_TRUE(Ini_firma);
    EXPECT_EQ(Ini_firma->path(), dbs.folder() + QStringLiteral("/Profily/_firma_DEMO.ini"));

    // A second login reads the firm again: the SS joins the account, a second cost centre
    // makes the transfer items possible.
    execSystem(QStringLiteral("update FIRMY set SS = '77' where ID = 'DEMO'"));
    // A second row in STRED is what turns severalCostCentres on at the next login.
    execFirm(QStringLiteral("insert into STRED (ID, NAZEV) values ('K01', 'Pobočka')"));
    ASSERT_TRUE(login.login_firma(QStringLiteral("DEMO"), year()));
    EXPECT_EQ(Promenne_sestav[6], QStringLiteral("1234 / 0100 SS:77"));
    EXPECT_TRUE(window.severalCostCentres);
}

// A firm, year and cost centre are open; a switch that fails must leave all of it as it was.
class FailedSwitchTest : public FirmLoginTest {
protected:
    // The catalogue rebuild is made a no-op before SetCostCentre so only the state change runs;
    // dialogs are cleared last so each test counts only its own messages.
    void SetUp() override {
        FirmLoginTest::SetUp();
        ASSERT_TRUE(login.login_firma(QStringLiteral("DEMO"), year()));
        login.setCatalogueRebuild([] {});
        login.SetCostCentre(QStringLiteral("K01"));
        variables = Promenne_sestav;
        path = dm.Database_firma.path();
        panels = window.panels;
        dialogs.clear();
    }
    // After comparing with the snapshot, a query is run on the firm to show the connection still
    // works, not merely that it reports itself connected.
    void expectUnchanged() {
        EXPECT_EQ(Promenne_sestav, variables);
        EXPECT_TRUE(dm.Database_firma.isConnected());
        EXPECT_EQ(dm.Database_firma.path(), path);
        EXPECT_EQ(window.panels, panels);
        EXPECT_EQ(Akt_program.firma, QStringLiteral("DEMO"));
        EXPECT_EQ(Akt_program.rok, year());
        EXPECT_EQ(Akt_program.stred, QStringLiteral("K01"));
        // The open firm still answers.
        db::Query q(dm.Database_firma, dm.IBTransaction1);
        q.setSql(QStringLiteral("select count(*) from STRED"));
        EXPECT_NO_THROW(q.execute());
    }
    QStringList variables;
    QString path;
    decltype(window.panels) panels;
};

// An id missing from FIRMY gives exactly one dialog quoting it.
TEST_F(FailedSwitchTest, UnknownFirm) {
    EXPECT_FALSE(login.login_firma(QStringLiteral("XYZ"), year()));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.texts().front().contains(QStringLiteral("\"XYZ\" není v seznamu firem")));
    expectUnchanged();
}

// The 2001 file is created here with plain text, so it exists but cannot be opened as a database.
TEST_F(FailedSwitchTest, YearWhoseFileIsBroken) {
    QFile broken(FirmLogin::firmDatabasePath(QStringLiteral("DEMO"), QStringLiteral("2001")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a database");
    broken.close();
    EXPECT_FALSE(login.login_firma(QStringLiteral("DEMO"), QStringLiteral("2001")));
    expectUnchanged();
}

TEST_F(FailedSwitchTest, YearWhoseDatabaseCannotBeCreatedIsTriedAgainNextTime) {
    QTemporaryDir scripts;
    QFile bad(scripts.filePath(QStringLiteral("firma.met")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(
        "CREATE TABLE SYSTEMINFO_F (ID VARCHAR(80), \"VALUE\" VARCHAR(100));\n"
        "CREATE TABLE BROKEN (;\n");
    bad.close();
    const QString realScripts = Akt_program.sqldir;
    Akt_program.sqldir = scripts.path();
    const QString next = QString::number(TestDatabases::year() + 1);
    const QString nextPath = FirmLogin::firmDatabasePath(QStringLiteral("DEMO"), next);

    EXPECT_FALSE(login.login_firma(QStringLiteral("DEMO"), next));
    EXPECT_FALSE(QFileInfo::exists(nextPath));
    ASSERT_FALSE(dialogs.texts().isEmpty());
    EXPECT_TRUE(dialogs.texts().back().contains(QStringLiteral("řádek 2 scriptu firma.met")))
        << dialogs.texts().back().toStdString();
    expectUnchanged();

    Akt_program.sqldir = realScripts;
    ASSERT_TRUE(login.login_firma(QStringLiteral("DEMO"), next));
    EXPECT_EQ(dm.Database_firma.path(), nextPath);
    EXPECT_EQ(Promenne_sestav[19], next);
}

TEST_F(FirmLoginTest, LoginFillsYearCostCentreAndWarehouseVariables) {
    Akt_program.stred = QStringLiteral("000");
    Akt_program.sklad = QStringLiteral("0");
    ASSERT_TRUE(login.login_firma(QStringLiteral("DEMO"), year()));
    EXPECT_EQ(Promenne_sestav[19], year());
    EXPECT_EQ(Promenne_sestav[20], QStringLiteral("000"));
    EXPECT_EQ(Promenne_sestav[21], QStringLiteral("0"));
}

// The FIRMY row with id "../X" exists, so only the id check can refuse it; isSafeFirmId rejects
// slashes, backslashes, colons and "..", yet accepts an id containing one dot.
TEST_F(FirmLoginTest, AFirmIdLeadingOutOfTheDataFolderIsRefused) {
    execSystem(QStringLiteral("insert into FIRMY (ID, NAZEV) values ('../X', 'Ven')"));
    EXPECT_FALSE(login.login_firma(QStringLiteral("../X"), year()));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Neplatné ID firmy: ../X")});
    EXPECT_FALSE(dm.Database_firma.isConnected());
    for (const char* id : {"A/B", "C:X", "..", "A\\B"})
        EXPECT_FALSE(FirmLogin::isSafeFirmId(QString::fromLatin1(id))) << id;
    EXPECT_TRUE(FirmLogin::isSafeFirmId(QStringLiteral("FIRMA.1")));
}

// A year with a non-digit is refused with one dialog before any firm database is connected.
TEST_F(FirmLoginTest, InvalidYearIsRefused) {
    EXPECT_FALSE(login.login_firma(QStringLiteral("DEMO"), QStringLiteral("20x6")));
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_FALSE(dm.Database_firma.isConnected());
}

// Year + 1 has no file yet; the login creates it from the scripts, reports zero errors, and still
// determines today's rates for it.
TEST_F(FirmLoginTest, MissingYearDatabaseIsCreated) {
    const QString next = QString::number(TestDatabases::year() + 1);
    const QString path = FirmLogin::firmDatabasePath(QStringLiteral("DEMO"), next);
    ASSERT_FALSE(QFileInfo::exists(path));
    ASSERT_TRUE(login.login_firma(QStringLiteral("DEMO"), next));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("FIRMA: nová databáze založena - 0 chyb")));
    EXPECT_EQ(dm.Database_firma.path(), path);
    EXPECT_EQ(Akt_sazby_s, QStringLiteral("0;12;21"));
}

// A restore or an upgrade step interrupted between its renames leaves the firm's file under
// another name: the login must not put an empty firm in its place.
TEST_F(FailedSwitchTest, YearSetAsideByAnInterruptedRestoreIsNotCreatedEmpty) {
    const QString next = QString::number(TestDatabases::year() + 1);
    const QString nextPath = FirmLogin::firmDatabasePath(QStringLiteral("DEMO"), next);
    // Each side name is tried alone: its mere presence, even as an empty file, must stop the login
    // from creating the year's file, with one dialog about the unfinished restore.
    for (const QString& side : {nextPath + QStringLiteral(".pred-obnovou-20260101-120000"),
                                nextPath + QStringLiteral(".obnova"), nextPath + QStringLiteral(".pred-upgradem"),
                                nextPath + QStringLiteral(".chybny-upgrade")}) {
        SCOPED_TRACE(side.toStdString());
        QFile kept(side);
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.close();
        dialogs.clear();
        EXPECT_FALSE(login.login_firma(QStringLiteral("DEMO"), next));
        EXPECT_FALSE(QFileInfo::exists(nextPath));
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_TRUE(dialogs.texts().front().contains(QStringLiteral("nedokončené obnovy dat")));
        expectUnchanged();
        QFile::remove(side);
    }
}

// A firm file that is damaged is refused at login, named, with the way to its backup; it is
// never replaced, and a damaged one is not even opened (the engine would write into it, grow a
// cut file back and fail only later, reading a page that is gone).
TEST_F(FirmLoginTest, ADamagedFirmFileIsRefusedAndLeftAsItIs) {
    // dbs lets go of both files first so they can be read whole and rewritten by the cases below.
    dbs.disconnect();
    const auto bytesOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray firm = bytesOf(dbs.firmPath());
    const QByteArray system = bytesOf(dbs.systemPath());
    ASSERT_FALSE(firm.isEmpty());
    // The page inventory (page 1) zeroed: the file keeps its length.
    const int pageSize = qFromLittleEndian<quint16>(firm.constData() + 16);
    const QByteArray zeroedInventory = QByteArray(firm).replace(pageSize, pageSize, QByteArray(pageSize, '\0'));
    // opened marks the one case the login is allowed to open: the system database is a valid file,
    // so afterwards only its length is compared, while every other content must stay byte for
    // byte.
    const struct {
        const char* what;
        QByteArray content;
        QString said;
        bool opened;
    } cases[] = {
        {"cut to half", firm.left(firm.size() / 2), QStringLiteral("je kratší, než databáze potřebuje"), false},
        {"cut to 30 %", firm.left(firm.size() * 3 / 10), QStringLiteral("je kratší, než databáze potřebuje"), false},
        {"page inventory zeroed", zeroedInventory, QStringLiteral("je poškozený:\nstránka s přehledem"), false},
        {"1000 bytes", firm.left(1000), QStringLiteral("není databáze firmy\n(je prázdný"), false},
        {"empty", QByteArray(), QStringLiteral("není databáze firmy\n(je prázdný"), false},
        {"text", QByteArray("not a database"), QStringLiteral("není databáze firmy\n(je prázdný"), false},
        {"the system database", system, QStringLiteral("není databáze firmy,\nale systémová databáze"), true},
    };
    const QString path = FirmLogin::firmDatabasePath(QStringLiteral("DEMO"), QStringLiteral("2001"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(path);
        // Truncate makes each case start from exactly its own content, whatever the previous case
        // left.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        dialogs.clear();
        EXPECT_FALSE(login.login_firma(QStringLiteral("DEMO"), QStringLiteral("2001")));
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].type, DialogType::Error);
        const QString said = dialogs.texts()[0];
        EXPECT_TRUE(said.contains(path)) << said.toStdString();
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("Obnova dat ze zálohy"))) << said.toStdString();
        // The login keeps the refused file's path in damagedFile, equal to the path named in the
        // dialog.
        EXPECT_EQ(login.damagedFile(), path);
        EXPECT_FALSE(dm.Database_firma.isConnected());
        if (c.opened)
            EXPECT_EQ(bytesOf(path).size(), c.content.size());
        else
            EXPECT_TRUE(bytesOf(path) == c.content);
    }
}

// A firm whose database was given a second file for later growth opens: the first file holds
// every page until the database reaches the second one.
TEST_F(FirmLoginTest, AFirmWhoseDatabaseWasGivenASecondFileLogsIn) {
    execFirm(QStringLiteral("alter database add file '%1' starting at page 100000")
                 .arg(dbs.firmPath() + QStringLiteral(".2")));
    ASSERT_TRUE(QFile::exists(dbs.firmPath() + QStringLiteral(".2")));
    EXPECT_TRUE(login.login_firma(QStringLiteral("DEMO"), year()));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(dm.Database_firma.isConnected());
}

TEST_F(FirmLoginTest, UpgradeThatStopsShortEndsTheLogin) {
    // With VERZE in SYSTEMINFO_F set to a value the upgrade cannot finish from, the login must end
    // with an error and leave the firm disconnected.
    execFirm(QStringLiteral("update SYSTEMINFO_F set \"VALUE\" = '89' where ID = 'VERZE'"));
    EXPECT_FALSE(login.login_firma(QStringLiteral("DEMO"), year()));
    ASSERT_FALSE(dialogs.texts().isEmpty());
    EXPECT_TRUE(dialogs.texts().back().contains(QStringLiteral("nelze dokončit")));
    EXPECT_FALSE(dm.Database_firma.isConnected());
}

// A firm kept from the first structure is upgraded at the login and then works like a new one:
// the posting selection is the user's own.
TEST_F(FirmLoginTest, FirmOfTheFirstStructureIsUpgradedAtLogin) {
    // The firm file is recreated from a first-structure script; the login must show the version
    // notice with the path, report the upgrade with zero errors, and leave DOKLADY_K_UCTOVANI
    // queryable by ID_UZIVATEL.
    dbs.disconnect();
    QFile::remove(dbs.firmPath());
    DatabaseStructure::createDatabaseFromScript(
        dbs.firmPath(),
        QStringLiteral(VORKA_SOURCE_DIR "/tests/core/structure/history/firma-03f794b.met"),
        TestDatabases::user(), QString());
    ASSERT_TRUE(login.login_firma(QStringLiteral("DEMO"), year()));
    EXPECT_EQ(dialogs.texts(),
              (QStringList{QStringLiteral("Požadovaná verze databáze FIRMA je vyšší než verze na "
                                          "disku. Bude provedena konverze...\n") + dbs.firmPath(),
                           QStringLiteral("FIRMA: upgrade databáze proveden - 0 chyb")}));
    db::Query q(dm.Database_firma, dm.IBTransaction1);
    q.setSql(QStringLiteral("select count(*) from DOKLADY_K_UCTOVANI where ID_UZIVATEL = 'SUPER'"));
    EXPECT_NO_THROW(q.execute());
}

// With every rate deleted the login still succeeds, showing only the MissingRate dialog;
// ChybejiciDnesniSazby then reports the same text.
TEST_F(FirmLoginTest, MissingRateOfTodayIsReportedAndLeavesNoRates) {
    execFirm(QStringLiteral("delete from SAZBY_DPH"));
    ASSERT_TRUE(login.login_firma(QStringLiteral("DEMO"), year()));
    EXPECT_EQ(dialogs.texts(), QStringList{Tobj_dph::MissingRate::text()});
    EXPECT_FALSE(Akt_sazby_urceny);
    EXPECT_TRUE(Akt_sazby_s.isEmpty());
    // No rate of another firm (or the built-in ones) stays to compute with.
    for (const Decimal& rate : {Akt_sazba1, Akt_sazba2, Akt_sazba3}) EXPECT_TRUE(rate.isZero());
    for (const QString& text : {Akt_sazba1_s, Akt_sazba2_s, Akt_sazba3_s})
        EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(ChybejiciDnesniSazby().startsWith(Tobj_dph::MissingRate::text()));
}

// Two address rows in different cost centres show the filter: after SetCostCentre("K01") q_adresar
// holds only A2, the rebuild callback runs exactly once, and the year and warehouse variables keep
// their values.
TEST_F(FirmLoginTest, CostCentreSetsStateVariablesAndFiltersTheAddressBook) {
    execFirm(
        QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) values ('A1', '000', 'Jedna')"));
    execFirm(QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) values ('A2', 'K01', 'Dva')"));
    ASSERT_TRUE(login.login_firma(QStringLiteral("DEMO"), year()));
    int rebuilt = 0;
    login.setCatalogueRebuild([&] { ++rebuilt; });
    login.SetCostCentre(QStringLiteral("K01"));

    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(window.panels.value(MainWindowLink::PanelStredisko), QStringLiteral("K01"));
    EXPECT_EQ(Akt_program.stred, QStringLiteral("K01"));
    EXPECT_EQ(Akt_program.sklad, QStringLiteral("0"));
    EXPECT_EQ(Promenne_sestav[19], year());
    EXPECT_EQ(Promenne_sestav[20], QStringLiteral("K01"));
    EXPECT_EQ(Promenne_sestav[21], QStringLiteral("0"));
    db::Dataset& adresar = dm.dataset(QStringLiteral("q_adresar"));
    ASSERT_FALSE(adresar.eof());
    EXPECT_EQ(adresar.field(QStringLiteral("ID")).trimmed(), QStringLiteral("A2"));
    EXPECT_FALSE(adresar.next());
}

}  // namespace
