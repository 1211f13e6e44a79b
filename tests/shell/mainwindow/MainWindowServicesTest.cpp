/*
 * Tests MainWindowServices, the main window's helpers for status text, busy state, the event log,
 * the INI file, colour schemes, code confirmation, record counts and the PDF manual. The fixture
 * points the global Akt_program at a temporary folder and clears Provadet_log. Log and INI files
 * therefore land in that folder, and each test starts with logging off; TearDown clears both
 * globals again. Dialogs go to a RecordingDialogService whose texts() and shown() the tests
 * inspect. UI hooks such as the status sink, event pump, file opener and code confirmation are
 * injected as lambdas.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/startup/ProgramState.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/BusyScope.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "support/RecordingDialogService.h"
#include "support/TestDatabases.h"

namespace {

// Members are built in declaration order. folder and dialogs therefore exist before services
// receives dialogs.
class MainWindowServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Akt_program = {};
        // basedir ends with '/', so files named by the services sit directly in the temporary
        // folder, as the INI test's VORKA.INI path shows.
        Akt_program.basedir = folder.path() + u'/';
        Akt_program.dumpdir = folder.path() + QStringLiteral("/DUMP");
        Provadet_log = false;
    }
    void TearDown() override {
        Akt_program = {};
        Provadet_log = false;
    }

    QTemporaryDir folder;
    RecordingDialogService dialogs;
    MainWindowServices services{dialogs};
};

// Each ZobrazStatus call passes its text to the sink and pumps events once. An empty text is shown
// as "..", and the services report busy only while the pump runs. A BusyScope makes isBusy() true
// for exactly its own lifetime.
TEST_F(MainWindowServicesTest, StatusTextAndBusyWhileEventsArePumped) {
    QStringList shown;
    std::vector<bool> busyInPump;
    services.setStatusSink([&](const QString& t) { shown << t; });
    services.setEventPump([&] { busyInPump.push_back(services.isBusy()); });
    services.ZobrazStatus(QStringLiteral("Řádek 1"));
    services.ZobrazStatus(QString());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Řádek 1"), QStringLiteral("..")}));
    EXPECT_EQ(busyInPump, (std::vector<bool>{true, true}));
    EXPECT_FALSE(services.isBusy());
    {
        BusyScope scope;
        EXPECT_TRUE(services.isBusy());
    }
    EXPECT_FALSE(services.isBusy());
}

// PridejLog drops entries while logging is off. mnu_logClick toggles logging and returns the new
// state: true the first time, false the second.
TEST_F(MainWindowServicesTest, LogStartsOffAndClearingLeavesAnEmptyFile) {
    services.PridejLog(QStringLiteral("nic"));
    EXPECT_TRUE(services.log().isEmpty());
    EXPECT_TRUE(services.mnu_logClick());
    services.PridejLog(QStringLiteral("doklad uložen"));
    ASSERT_EQ(services.log().size(), 1);
    // An entry is "H:MM:SS", two spaces, then the text. The hour has no leading zero: the pattern
    // accepts 0–23 but not "09".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9]|1[0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]  "
                                                  "doklad uložen$"))
                    .match(services.log().front())
                    .hasMatch())
        << services.log().front().toStdString();
    EXPECT_TRUE(services.saveLog());
    QFile saved(services.logFilePath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Only the ASCII prefix is searched, so the check does not depend on how the file encodes "ž".
    EXPECT_TRUE(saved.readAll().contains("doklad ulo"));
    saved.close();

    // clearLog empties the entries and truncates the file to zero bytes rather than deleting it.
    EXPECT_TRUE(services.clearLog());
    EXPECT_TRUE(services.log().isEmpty());
    EXPECT_EQ(QFile(services.logFilePath()).size(), 0);
    EXPECT_FALSE(services.mnu_logClick());
}

TEST_F(MainWindowServicesTest, AnEmptyLogIsNamedInsteadOfShown) {
    // With no entries, saveLogForShowing writes nothing, shows one message and returns false. Once
    // an entry exists, it writes the file and shows no further dialog.
    EXPECT_FALSE(services.saveLogForShowing());
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("LOG soubor není vytvořen!!!")});
    services.mnu_logClick();
    services.PridejLog(QStringLiteral("doklad uložen"));
    EXPECT_TRUE(services.saveLogForShowing());
    EXPECT_TRUE(QFile::exists(services.logFilePath()));
    EXPECT_EQ(dialogs.texts().size(), 1);
}

// ZapisIni and CtiIni are static and work on VORKA.INI in basedir. A key that is not there yields
// the default passed in, here "x".
TEST_F(MainWindowServicesTest, IniValuesGoStraightToTheFile) {
    MainWindowServices::ZapisIni(QStringLiteral("Export"), QStringLiteral("Soubor"),
                                 QStringLiteral("ceník.xls"));
    EXPECT_EQ(
        MainWindowServices::CtiIni(QStringLiteral("Export"), QStringLiteral("Soubor"), QString()),
        QStringLiteral("ceník.xls"));
    EXPECT_EQ(MainWindowServices::CtiIni(QStringLiteral("Export"), QStringLiteral("Jiny"),
                                         QStringLiteral("x")),
              QStringLiteral("x"));
    EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("/VORKA.INI")));
}

TEST_F(MainWindowServicesTest, ColourSchemes) {
    using Rgb = MainWindowServices::Rgb;
    MainWindowServices::BarvySchema s;
    // BarvySchematu fills the scheme for a number and returns true for 7. Its colours are RGB
    // triples, and each of the normal, selected and focused parts carries a bold flag.
    EXPECT_TRUE(MainWindowServices::BarvySchematu(7, s));
    EXPECT_EQ(s.normal.background, (Rgb{255, 255, 255}));
    EXPECT_EQ(s.selected.background, (Rgb{0, 0, 255}));
    EXPECT_EQ(s.focused.background, (Rgb{0, 0, 128}));
    EXPECT_FALSE(s.normal.bold);
    MainWindowServices::BarvySchematu(2, s);
    EXPECT_EQ(s.normal.background, (Rgb{128, 128, 0}));
    EXPECT_EQ(s.selected.text, (Rgb{255, 255, 0}));
    EXPECT_EQ(s.focused.background, (Rgb{128, 0, 0}));
    EXPECT_TRUE(s.focused.bold);
}

// The confirmation-code dialog is the only way to confirm: without it nothing is confirmed,
// not even by a plain question; a wrong code confirms nothing either.
TEST_F(MainWindowServicesTest, ConfirmationIsRefusedUnlessTheCodeDialogConfirms) {
    using Answer = ConfirmationCode::Answer;
    // With no confirmation hook set, PotvrzeniKodem answers Cancel and askCode answers Cancelled,
    // and no dialog of any kind is shown.
    EXPECT_EQ(services.PotvrzeniKodem(QStringLiteral("Smazat vše?")), DialogButton::Cancel);
    EXPECT_EQ(services.askCode(QStringLiteral("Smazat vše?")), Answer::Cancelled);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    QStringList warnings;
    Answer answer = Answer::Cancelled;
    services.setCodeConfirmation([&](const QString& warning) {
        warnings << warning;
        return answer;
    });
    // Each answer is asked twice, once through PotvrzeniKodem and once through askCode, so three
    // answers give six warnings. Only Confirmed maps to Ok; WrongCode maps to Cancel just like
    // Cancelled.
    for (const Answer a : {Answer::Cancelled, Answer::WrongCode, Answer::Confirmed}) {
        answer = a;
        EXPECT_EQ(services.PotvrzeniKodem(QStringLiteral("Smazat vše?")),
                  a == Answer::Confirmed ? DialogButton::Ok : DialogButton::Cancel);
        EXPECT_EQ(services.askCode(QStringLiteral("Smazat vše?")), a);
    }
    EXPECT_EQ(warnings.size(), 6);
}

// PocetZaznamu counts the rows of the named table; the test firm database has one row in STRED,
// named here in lower case. A name with SQL appended throws db::Error instead of running it.
TEST(MainWindowServicesCount, RowsOfAnExistingTableOnly) {
    TestDatabases dbs;
    db::Transaction tx(dbs.firm());
    EXPECT_EQ(MainWindowServices::PocetZaznamu(dbs.firm(), tx, QStringLiteral("stred")), 1);
    EXPECT_THROW(MainWindowServices::PocetZaznamu(dbs.firm(), tx,
                                                  QStringLiteral("STRED; delete from STRED")),
                 db::Error);
}

}  // namespace

namespace {

// This test sets the Akt_program global itself, since it has no fixture, and resets it at the end.
TEST(MainWindowServicesHelp, ManualTopicOpensItsFileOrNamesThePath) {
    QTemporaryDir folder;
    Akt_program = {};
    Akt_program.basedir = folder.path() + u'/';
    RecordingDialogService dialogs;
    MainWindowServices services(dialogs);
    QStringList opened, status;
    services.setFileOpener([&](const QString& path) { opened << path; });
    services.setStatusSink([&](const QString& text) { status << text; });
    services.setEventPump([] {});

    // The file looked for is basedir + "Manuály PDF/" + topic + ".pdf". When it is missing, the
    // path is appended to a message whose line breaks are '\r', and the opener is not called.
    services.ZobrazManualPDF(QStringLiteral("Adresar"));
    const QString path = folder.path() + QStringLiteral("/Manuály PDF/Adresar.pdf");
    const QString missing =
        QStringLiteral("Bohužel, požadované téma nápovědy není nyní přístupné.\rNainstalujte si "
                       "prosím danou nápovědu z internetu...\r\r");
    EXPECT_EQ(dialogs.texts(), QStringList{missing + path});
    EXPECT_TRUE(opened.isEmpty());

    // No topic: said so, and then the file looked for is named all the same.
    dialogs.clear();
    // An empty topic first says no topic was given, then still reports the path built from it,
    // which ends in "/.pdf".
    services.ZobrazManualPDF(QString());
    EXPECT_EQ(dialogs.texts(),
              (QStringList{QStringLiteral("Bohužel - požadované téma nápovědy není zadáno."),
                           missing + folder.path() + QStringLiteral("/Manuály PDF/.pdf")}));

    QDir(folder.path()).mkpath(QStringLiteral("Manuály PDF"));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    dialogs.clear();
    status.clear();
    // Once the file exists, the opener gets its path and no dialog is shown. The status shows the
    // activation text, then ".." for the empty text that follows.
    services.ZobrazManualPDF(QStringLiteral("Adresar"));
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(opened, QStringList{path});
    EXPECT_EQ(status, (QStringList{QStringLiteral("Aktivuji PDF nápovědu"), QStringLiteral("..")}));
    Akt_program = {};
}

}  // namespace
