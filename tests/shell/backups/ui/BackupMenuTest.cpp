#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/zip/TZip.h"
#include "shell/backups/DataBackup.h"
#include "shell/backups/ui/BackupMenu.h"
#include "shell/list/ui/TDataPohled0.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/mainwindow/ui/TFmain.h"
#include "shell/users/PasswordChange.h"
#include "shell/users/Tobj_user.h"
#include "support/FakePath.h"
#include "support/RecordingDialogService.h"
#include "support/SupervisorWindow.h"
#include "support/TableDump.h"
#include "support/TestDatabases.h"

namespace {

// The main window with the backup handlers, logged in as the supervisor of the test firm.
class BackupWindow : public SupervisorWindow {
public:
    BackupWindow() {
        BackupMenu::Register(*window);
        window->show();
    }
    ~BackupWindow() { BackupMenu::setArchivePicker({}); }
    qint64 partners() {
        db::Transaction tx(dm.Database_firma, db::TxKind::Report);
        db::Query q(dm.Database_firma, tx);
        q.setSql(QStringLiteral("select count(*) from ADRESAR where NAZEV = 'Zkouška'"));
        q.execute();
        q.next();
        return q.value(0).toInt();
    }
    void exec(const QString& sql) {
        db::Query q(dm.Database_firma, dm.IBTransaction1);
        q.setSql(sql);
        q.execute();
        dm.commitRetaining();
    }
};

QStringList entryNames(const QString& archive) {
    TZip zip(DialogService::instance());
    zip.OpenArchive(archive);
    QStringList names;
    for (const TFileInfo& e : zip.entries()) names << e.fileName;
    names.sort();
    return names;
}

}  // namespace

TEST(BackupMenuTest, APartnerDeletedAfterTheBackupComesBackWithTheRestore) {
    BackupWindow w;
    ASSERT_TRUE(w.window->mnu_prihlaseniClick());
    QDir().mkpath(w.dbs.folder() + QStringLiteral("/PTS"));
    QFile pts(w.dbs.folder() + QStringLiteral("/PTS/SEZNAM.PTS"));
    ASSERT_TRUE(pts.open(QIODevice::WriteOnly));
    pts.write("VORKA-SESTAVA 1\n");
    pts.close();

    w.exec(QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) values ('ZK1', '000', 'Zkouška')"));
    w.dialogs.clear();
    w.trigger("Zlohaaktulnfirmyasystmovdatabze1");
    const QString archive = DataBackup::archiveNameFor(QStringLiteral("FL"), QDate::currentDate());
    ASSERT_TRUE(QFile::exists(archive)) << w.dialogs.texts().join(u'\n').toStdString();
    ASSERT_EQ(w.dialogs.texts().size(), 1);
    EXPECT_TRUE(w.dialogs.texts()[0].startsWith(
        QStringLiteral("Záloha provedena do souboru ZIP s názvem: ") + archive));
    const QString firmFbk = QStringLiteral("DATA/DEMO-%1.fbk").arg(TestDatabases::year());
    EXPECT_TRUE(entryNames(archive).contains(firmFbk));
    EXPECT_TRUE(entryNames(archive).contains(QStringLiteral("DATA/System_data.fbk")));
    EXPECT_TRUE(entryNames(archive).contains(QStringLiteral("PTS/SEZNAM.PTS")));
    const QStringList before = dumpTables(w.dm.Database_firma);

    w.exec(QStringLiteral("delete from ADRESAR where ID = 'ZK1'"));
    ASSERT_EQ(w.partners(), 0);

    // Cancelling the confirmation code changes nothing.
    BackupMenu::setArchivePicker([&archive](const QString&) { return archive; });
    w.confirmCode = false;
    w.trigger("mnu_obnova");
    EXPECT_EQ(w.partners(), 0);
    EXPECT_EQ(w.codeWarnings.size(), 1);

    // A list window open on the firm closes for the restore.
    QPointer<TDataPohled0> list = w.window->findChild<ModuleOpener*>()->open(QStringLiteral("ADR"));
    ASSERT_FALSE(list.isNull());
    w.confirmCode = true;
    w.dialogs.clear();
    w.trigger("mnu_obnova");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull() || !list->isVisible());
    ASSERT_TRUE(w.dm.Database_firma.isConnected()) << w.dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(w.partners(), 1) << w.dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(dumpTables(w.dm.Database_firma), before);
    ASSERT_FALSE(w.dialogs.texts().isEmpty());
    EXPECT_TRUE(w.dialogs.texts().last().startsWith(QStringLiteral("Data byla obnovena ze zálohy")))
        << w.dialogs.texts().join(u'\n').toStdString();
    // The replaced files are kept.
    const QStringList kept = QDir(w.dbs.dataDir()).entryList({QStringLiteral("*.pred-obnovou-*")});
    EXPECT_EQ(kept.size(), 2) << kept.join(u',').toStdString();
}

TEST(BackupMenuTest, RestoreIsForTheSupervisorAlone) {
    BackupWindow w;
    ASSERT_TRUE(w.window->mnu_prihlaseniClick());
    w.window->user()->Supervisor = false;
    bool asked = false;
    BackupMenu::setArchivePicker([&asked](const QString&) {
        asked = true;
        return QString();
    });
    w.window->dispatcher().handler(QStringLiteral("mnu_obnovaClick"))();
    EXPECT_FALSE(asked);
}

TEST(BackupMenuTest, TheSupportArchiveOpensWithItsPasswordOnlyAndTheMailNamesItWithoutAMailProgram) {
    BackupWindow w;
    ASSERT_TRUE(w.window->mnu_prihlaseniClick());
    QFile ini(w.dbs.folder() + QStringLiteral("/VORKA.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Data]\nusername=sysdba\npassword=tajne\n[Support]\nHeslo=Podpora-2026\n"
              "Adresa=podpora@example.com\n");
    ini.close();

    FakePath path;  // no xdg-email: no mail program
    w.dialogs.clear();
    w.trigger("mnu_odeslatDATA");
    const QString archive = DataBackup::supportArchiveNameFor(QDate::currentDate());
    ASSERT_TRUE(QFile::exists(archive)) << w.dialogs.texts().join(u'\n').toStdString();
    ASSERT_EQ(w.dialogs.texts().size(), 2) << w.dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(w.dialogs.texts()[0].contains(QStringLiteral("zaheslovány")));
    EXPECT_FALSE(w.dialogs.texts()[0].contains(QStringLiteral("Podpora-2026")));
    EXPECT_TRUE(w.dialogs.texts()[1].contains(archive));
    EXPECT_TRUE(w.dialogs.texts()[1].contains(QStringLiteral("podpora@example.com")));

    TZip zip(w.dialogs);
    zip.OpenArchive(archive);
    for (const TFileInfo& e : zip.entries()) EXPECT_TRUE(e.encrypted) << e.fileName.toStdString();
    QTemporaryDir out;
    zip.SetPassword(QStringLiteral("Podpora-2026"));
    zip.ExtractFolder = out.path();
    EXPECT_GE(zip.Extract(), 3);
    QFile copy(out.filePath(QStringLiteral("VORKA.INI")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray text = copy.readAll();
    EXPECT_FALSE(text.contains("tajne"));
    EXPECT_TRUE(text.contains("username=sysdba"));

    const QString sevenZip = QStandardPaths::findExecutable(QStringLiteral("7zz"), {"/usr/bin", "/bin"});
    if (sevenZip.isEmpty()) return;
    QProcess wrong;
    wrong.start(sevenZip, {"t", "-pnespravne", archive});
    wrong.waitForFinished();
    EXPECT_NE(wrong.exitCode(), 0);
    QProcess right;
    right.start(sevenZip, {"t", "-pPodpora-2026", archive});
    right.waitForFinished();
    EXPECT_EQ(right.exitCode(), 0);
}

TEST(BackupMenuTest, TheMailProgramGetsEachValueAsItsOwnArgument) {
    BackupWindow w;
    ASSERT_TRUE(w.window->mnu_prihlaseniClick());
    QFile ini(w.dbs.folder() + QStringLiteral("/VORKA.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Support]\nAdresa=podpora@example.com\n");
    ini.close();
    FakePath path;
    path.add(QStringLiteral("xdg-email"));
    w.window->PridejLog(QStringLiteral("řádek logu; $(id)"));
    w.dialogs.clear();
    w.trigger("OdeslatLOGmailem1");
    EXPECT_TRUE(w.dialogs.texts().isEmpty()) << w.dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(path.output(QStringLiteral("xdg-email")),
              QStringLiteral("--utf8\n--subject\nLOG soubor %1\n--body\nV příloze LOG soubor k "
                             "posouzení\n--attach\n%2\npodpora@example.com\n")
                  .arg(Akt_program.nazevfirmy, w.window->services().logFilePath()));
}
