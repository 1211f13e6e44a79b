#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/login/FirmLogin.h"
#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/startup/StatusReporter.h"
#include "core/startup/TDM1.h"
#include "platform/db/Query.h"
#include "platform/db/ServiceManager.h"
#include "platform/db/Transaction.h"
#include "platform/ui/TProgressForm.h"
#include "platform/zip/TZip.h"
#include "shell/backups/DataBackup.h"
#include "shell/backups/DataRestore.h"
#include "shell/backups/ui/BackupMenu.h"
#include "shell/list/ui/TDataPohled0.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/mainwindow/ui/TFmain.h"
#include "shell/sqlconsole/LookDbModel.h"
#include "shell/users/PasswordChange.h"
#include "shell/users/Tobj_user.h"
#include "support/ChildTest.h"
#include "support/FakePath.h"
#include "support/RecordingDialogService.h"
#include "support/SupervisorWindow.h"
#include "support/TableDump.h"
#include "support/TestDatabases.h"
#include "support/UnwritableFile.h"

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
    void exec(const QString& sql, bool system = false) {
        db::Query q(system ? dm.Database_system : dm.Database_firma, dm.IBTransaction1);
        q.setSql(sql);
        q.execute();
        dm.commitRetaining();
    }
    qint64 users() {
        db::Transaction tx(dm.Database_system, db::TxKind::Report);
        db::Query q(dm.Database_system, tx);
        q.setSql(QStringLiteral("select count(*) from UZIVATEL where ID = 'NOVY'"));
        q.execute();
        q.next();
        return q.value(0).toInt();
    }
    QStringList leftovers() {
        return QDir(dbs.dataDir()).entryList({QStringLiteral("*.obnova"), QStringLiteral(".obnova-*"),
                                              QStringLiteral("*.pred-obnovou-*")},
                                             QDir::Files | QDir::Dirs | QDir::Hidden);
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
    w.exec(QStringLiteral("insert into UZIVATEL (ID, JMENO) values ('NOVY', 'Nový uživatel')"), true);

    // Cancelling the confirmation code changes nothing, silently; a wrong code changes nothing
    // and says so.
    BackupMenu::setArchivePicker([&archive](const QString&) { return archive; });
    w.confirmCode = false;
    w.dialogs.clear();
    w.trigger("mnu_obnova");
    EXPECT_EQ(w.partners(), 0);
    EXPECT_EQ(w.codeWarnings.size(), 1);
    EXPECT_EQ(w.dialogs.texts(), QStringList());
    w.wrongCode = true;
    w.trigger("mnu_obnova");
    EXPECT_EQ(w.partners(), 0);
    EXPECT_EQ(w.codeWarnings.size(), 2);
    EXPECT_EQ(w.dialogs.texts(), QStringList{DataRestore::wrongCode()});
    w.wrongCode = false;

    // Work left open: a list window, the data module's datasets with their cursors on both
    // databases and a query window's lazy cursor.
    QPointer<TDataPohled0> list = w.window->findChild<ModuleOpener*>()->open(QStringLiteral("ADR"));
    ASSERT_FALSE(list.isNull());
    w.dm.dataset(QStringLiteral("q_pokladna")).open();
    w.dm.dataset(QStringLiteral("q_uzivatele")).open();
    LookDbModel query;
    query.open(w.dm.Database_firma,
               QStringLiteral("select r.RDB$RELATION_ID from RDB$RELATIONS r, RDB$RELATIONS s"), {});
    ASSERT_TRUE(query.canFetchMore({}));
    w.confirmCode = true;
    w.dialogs.clear();
    w.trigger("mnu_obnova");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull() || !list->isVisible());
    ASSERT_TRUE(w.dm.Database_firma.isConnected()) << w.dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(w.partners(), 1) << w.dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(dumpTables(w.dm.Database_firma), before);
    // The system database was offered, not taken: the user made after the backup stays.
    ASSERT_FALSE(w.dialogs.texts().isEmpty());
    EXPECT_EQ(w.dialogs.texts().first(), DataRestore::systemDatabaseWarning());
    EXPECT_EQ(w.users(), 1);
    EXPECT_TRUE(w.dialogs.texts().last().startsWith(QStringLiteral("Data byla obnovena ze zálohy")))
        << w.dialogs.texts().join(u'\n').toStdString();
    // The replaced file is kept; nothing else of the restore is left.
    ASSERT_EQ(w.leftovers().size(), 1) << w.leftovers().join(u',').toStdString();
    EXPECT_TRUE(w.leftovers()[0].startsWith(
        QStringLiteral("DEMO-%1.gdb.pred-obnovou-").arg(TestDatabases::year())));
    // What was left open carries on over the new attachments.
    query.fetchMore({});
    EXPECT_GT(query.rowCount(), 0);
    w.dm.dataset(QStringLiteral("q_pokladna")).open();
    w.dm.dataset(QStringLiteral("q_uzivatele")).open();
    w.dm.restartTransaction();
    EXPECT_EQ(w.partners(), 1);

    // Asked for, the system database goes back to the day of the backup too.
    w.dialogs.answer(DialogButton::Yes);
    w.dialogs.clear();
    w.trigger("mnu_obnova");
    ASSERT_TRUE(w.dm.Database_system.isConnected()) << w.dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(w.users(), 0) << w.dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(w.partners(), 1);
}

// The question whether to restore the system database says in the text the box shows, not
// behind "Podrobnosti", what goes: every change since the backup, other firms' too.
TEST(BackupMenuTest, TheSystemDatabaseQuestionSaysWhatIsLostInItsMainText) {
    const auto [shown, details] = DialogService::shownAndDetails(DataRestore::systemDatabaseWarning());
    EXPECT_EQ(details, QString());
    EXPECT_TRUE(shown.contains(QStringLiteral("ztratí všechny změny systémové databáze provedené po záloze")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("i u ostatních firem"))) << shown.toStdString();
}

// A damaged backup restores nothing and says so in Czech, asking nothing: the live firm stays
// as it is and nothing of the restore is left.
TEST(BackupMenuTest, ADamagedBackupIsRefusedAndTheFirmStaysAsItIs) {
    BackupWindow w;
    ASSERT_TRUE(w.window->mnu_prihlaseniClick());
    w.trigger("Zlohaaktulnfirmyasystmovdatabze1");
    const QString archive = DataBackup::archiveNameFor(QStringLiteral("FL"), QDate::currentDate());
    ASSERT_TRUE(QFile::exists(archive));
    QTemporaryDir unpacked;
    {
        TZip zip(w.dialogs);
        zip.OpenArchive(archive);
        zip.ExtractFolder = unpacked.path();
        ASSERT_GE(zip.Extract(), 2);
    }
    const QString firmFbk = QStringLiteral("DATA/DEMO-%1.fbk").arg(TestDatabases::year());
    // The backups of both databases packed again, the firm's cut to a share of its length.
    const auto packCut = [&](const QString& name, int percent) {
        const QString folder = unpacked.filePath(name);
        QDir().mkpath(folder + QStringLiteral("/DATA"));
        for (const QString& entry : {firmFbk, QStringLiteral("DATA/System_data.fbk")})
            QFile::copy(unpacked.filePath(entry), folder + u'/' + entry);
        QFile cut(folder + u'/' + firmFbk);
        cut.resize(cut.size() * percent / 100);
        TZip zip(w.dialogs);
        zip.OpenArchive(folder + QStringLiteral(".zip"));
        zip.AddOptions = TZip::AddKeepFolders;
        zip.BaseFolder = folder;
        zip.FileSpecs = {QStringLiteral("DATA/*.fbk")};
        zip.Add();
        return folder + QStringLiteral(".zip");
    };
    // The whole archive with a byte of its packed data changed.
    const QString broken = unpacked.filePath(QStringLiteral("zmeneny.zip"));
    QFile::copy(archive, broken);
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray all = f.readAll();
        all[all.size() / 3] = char(all[all.size() / 3] ^ 0x5a);
        f.seek(0);
        f.write(all);
    }
    const QString notZip = unpacked.filePath(QStringLiteral("faktura.zip"));
    {
        QFile f(notZip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 not an archive");
    }
    const struct {
        QString archive;
        QString said;
    } cases[] = {
        {packCut(QStringLiteral("cut60"), 60),
         QStringLiteral("Obnova nebyla provedena, data zůstala beze změny.\nObnova databáze ")},
        {packCut(QStringLiteral("cut5"), 5),
         QStringLiteral("Obnova nebyla provedena, data zůstala beze změny.\nObnova databáze ")},
        {broken, QStringLiteral("Zálohu nelze přečíst: soubor DATA/")},
        {notZip, QStringLiteral("Zálohu nelze přečíst: soubor ") + notZip + QStringLiteral(" není archiv ZIP")},
    };
    w.exec(QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) values ('ZK1', '000', 'Zkouška')"));
    const QStringList before = dumpTables(w.dm.Database_firma);
    for (const auto& c : cases) {
        BackupMenu::setArchivePicker([&c](const QString&) { return c.archive; });
        w.dialogs.clear();
        // The system database is offered and taken too.
        w.dialogs.answer(DialogButton::Yes);
        w.trigger("mnu_obnova");
        const QString said = w.dialogs.texts().join(u'\n');
        ASSERT_TRUE(w.dm.Database_firma.isConnected()) << said.toStdString();
        EXPECT_EQ(dumpTables(w.dm.Database_firma), before) << said.toStdString();
        ASSERT_FALSE(w.dialogs.shown().isEmpty()) << c.archive.toStdString();
        EXPECT_EQ(w.dialogs.shown().last().type, DialogType::Error) << said.toStdString();
        EXPECT_TRUE(w.dialogs.texts().last().startsWith(c.said)) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("anyway"))) << said.toStdString();
        EXPECT_TRUE(w.leftovers().isEmpty()) << w.leftovers().join(u',').toStdString();
    }
}

// The firm's backups take the database files that are there, whatever the firm's year bounds
// (the demo firm has none) say; the message counts the databases stored.
TEST(BackupMenuTest, TheBackupsOfAllYearsAndAllFirmsTakeEveryDatabaseFileOfTheDataFolder) {
    BackupWindow w;
    ASSERT_TRUE(w.window->mnu_prihlaseniClick());
    const int year = TestDatabases::year();
    QTemporaryDir work;
    const QString fbk = work.filePath(QStringLiteral("firma.fbk"));
    db::ServiceManager::backup(w.dbs.firmParams(), fbk);
    for (const QString& name : {QStringLiteral("DEMO-%1.gdb").arg(year - 1), QStringLiteral("DEMO-%1.gdb").arg(year + 1),
                                QStringLiteral("JINA-%1.gdb").arg(year)})
        db::ServiceManager::restore(fbk, w.dbs.params(w.dbs.dataDir() + u'/' + name));
    const auto entry = [](const char* firm, int y) { return QStringLiteral("DATA/%1-%2.fbk").arg(QLatin1String(firm)).arg(y); };
    const QStringList demo{entry("DEMO", year - 1), entry("DEMO", year), entry("DEMO", year + 1),
                           QStringLiteral("DATA/System_data.fbk")};
    const struct {
        const char* kind;
        const char* menu;
        QStringList databases;
    } cases[] = {
        {"FA", "Zlohaaktulnfirmyvechnyrokyasystmovdatabze1", demo},
        {"ALL", "Zlohavechdatovchsouborvechfiremasystmovdatabze1", QStringList(demo) << entry("JINA", year)},
    };
    for (const auto& c : cases) {
        w.dialogs.clear();
        w.trigger(c.menu);
        const QString archive = DataBackup::archiveNameFor(QString::fromLatin1(c.kind), QDate::currentDate());
        QStringList databases = entryNames(archive).filter(QStringLiteral("DATA/"));
        databases.sort();
        QStringList expected = c.databases;
        expected.sort();
        EXPECT_EQ(databases, expected) << c.kind;
        ASSERT_EQ(w.dialogs.texts().size(), 1) << c.kind;
        EXPECT_TRUE(w.dialogs.texts()[0].endsWith(
            QStringLiteral("\rPočet databází v záloze je %1.").arg(c.databases.size())))
            << w.dialogs.texts()[0].toStdString();
    }
}

namespace {

// The backup's progress window, pressed Cancel in (or killed at) the moment given: as it
// starts, or when the archive is being packed.
class ProgressStoppedAt : public TProgressForm {
public:
    enum class At { Start, Packing };
    ProgressStoppedAt(At at, bool kill) : at_(at), kill_(kill) {}
    void fileStarted(const QString& name) override {
        // While packing the window names the databases' backups as they go into the archive.
        packing_ = packing_ || name.endsWith(QStringLiteral(".fbk"));
        TProgressForm::fileStarted(name);
    }
    bool bytesDone(quint64 done, quint64 total) override {
        if (at_ == At::Start || packing_) {
            if (kill_) std::raise(SIGKILL);
            cancelButton()->click();
        }
        return TProgressForm::bytesDone(done, total);
    }

private:
    At at_;
    bool kill_;
    bool packing_ = false;
};

QStringList backupFolderEntries() {
    return QDir(BackupFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The Cancel of the backup's progress window stops it, before or while the archive is packed:
// no archive of that name appears, one made earlier that day stays as it was, and nothing
// else is left. The support archive shows the same window and is mailed only when made.
TEST(BackupMenuTest, ACancelledBackupLeavesNoArchive) {
    BackupWindow w;
    ASSERT_TRUE(w.window->mnu_prihlaseniClick());
    FakePath path;
    path.add(QStringLiteral("xdg-email"));
    const struct {
        const char* menu;
        QString archive;
        QString folder;
    } backups[] = {
        {"Zlohaaktulnfirmyvechnyrokyasystmovdatabze1",
         DataBackup::archiveNameFor(QStringLiteral("FA"), QDate::currentDate()), BackupFolder()},
        {"mnu_odeslatDATA", DataBackup::supportArchiveNameFor(QDate::currentDate()), SupportBackupFolder()},
    };
    const auto entries = [](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    for (const auto& b : backups)
    for (const bool earlier : {false, true}) {
        for (const auto at : {ProgressStoppedAt::At::Start, ProgressStoppedAt::At::Packing}) {
            SCOPED_TRACE(testing::Message() << b.menu << ", earlier archive " << earlier << ", at " << int(at));
            if (earlier && !QFile::exists(b.archive)) w.trigger(b.menu);
            const QByteArray before = fileBytes(b.archive);
            ASSERT_EQ(before.isEmpty(), !earlier);
            const QString mailed = path.output(QStringLiteral("xdg-email"));
            TZip::setProgressWindowFactory([at]() -> std::unique_ptr<ZipProgress> {
                return std::make_unique<ProgressStoppedAt>(at, false);
            });
            w.dialogs.clear();
            w.trigger(b.menu);
            TZip::setProgressWindowFactory({});
            EXPECT_EQ(fileBytes(b.archive), before);
            EXPECT_EQ(entries(b.folder), earlier ? QStringList{QFileInfo(b.archive).fileName()} : QStringList());
            ASSERT_EQ(w.dialogs.shown().size(), 1);
            EXPECT_EQ(w.dialogs.texts()[0], QStringLiteral("Záloha nebyla provedena !\nZáloha byla zrušena."));
            EXPECT_EQ(path.output(QStringLiteral("xdg-email")), mailed);
        }
    }
}

namespace {

// Another backup (of a second data folder sharing the base folder) putting its archive of the
// same name in place.
void anotherBackupPublishes(const QString& archive, const QByteArray& bytes) {
    QFile other(archive + QStringLiteral(".jina"));
    other.open(QIODevice::WriteOnly);
    other.write(bytes);
    other.close();
    QFile::remove(archive);
    QFile::rename(other.fileName(), archive);
}

// The progress window of a backup during which another backup publishes its archive of the
// same name: when the file named with `suffix` starts (".gdb" while this one backs its
// databases up, ".fbk" while it packs their backups).
class AnotherBackupPublishes : public TProgressForm {
public:
    AnotherBackupPublishes(QString archive, QByteArray bytes, QString suffix)
        : archive_(std::move(archive)), bytes_(std::move(bytes)), suffix_(std::move(suffix)) {}
    void fileStarted(const QString& name) override {
        if (name.endsWith(suffix_, Qt::CaseInsensitive) && !done_) {
            done_ = true;
            anotherBackupPublishes(archive_, bytes_);
        }
        TProgressForm::fileStarted(name);
    }

private:
    QString archive_;
    QByteArray bytes_;
    QString suffix_;
    bool done_ = false;
};

}  // namespace

// Two backups writing one archive name at once: the one that puts its archive in place later
// fails, saying why, and the other's archive stays as it wrote it (with no archive before, or
// with one of that day both began from), whether it appeared while this one packed or while it
// was still backing its databases up.
TEST(BackupMenuTest, ABackupNeverOverwritesAnArchiveAnotherBackupWroteMeanwhile) {
    BackupWindow w;
    ASSERT_TRUE(w.window->mnu_prihlaseniClick());
    const QString archive = DataBackup::archiveNameFor(QStringLiteral("FL"), QDate::currentDate());
    const QByteArray others = "archiv jiné zálohy";
    for (const char* suffix : {".gdb", ".fbk"})
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(testing::Message() << "published at " << suffix << ", earlier archive " << earlier);
        QFile::remove(archive);
        if (earlier) w.trigger("Zlohaaktulnfirmyasystmovdatabze1");
        ASSERT_EQ(QFile::exists(archive), earlier);
        TZip::setProgressWindowFactory([&]() -> std::unique_ptr<ZipProgress> {
            return std::make_unique<AnotherBackupPublishes>(archive, others, QString::fromLatin1(suffix));
        });
        w.dialogs.clear();
        w.trigger("Zlohaaktulnfirmyasystmovdatabze1");
        TZip::setProgressWindowFactory({});
        EXPECT_TRUE(fileBytes(archive) == others);
        EXPECT_EQ(backupFolderEntries(), QStringList{QFileInfo(archive).fileName()});
        ASSERT_EQ(w.dialogs.shown().size(), 1);
        EXPECT_EQ(w.dialogs.shown()[0].type, DialogType::Error);
        EXPECT_TRUE(w.dialogs.texts()[0].startsWith(QStringLiteral("Záloha nebyla provedena !\nArchiv ") +
                                                    archive + QStringLiteral(" mezitím zapsala jiná záloha")))
            << w.dialogs.texts()[0].toStdString();
    }
}

namespace {

// The status line of a support backup during which another backup publishes its archive of
// the same name, while this one backs its databases up.
class AnotherSupportBackupPublishes : public StatusReporter {
public:
    AnotherSupportBackupPublishes(QString archive, QByteArray bytes)
        : archive_(std::move(archive)), bytes_(std::move(bytes)) {}
    void showStatus(const QString& text) override {
        if (text.startsWith(QStringLiteral("Provádím zálohu databáze ")) && !done_) {
            done_ = true;
            anotherBackupPublishes(archive_, bytes_);
        }
    }

private:
    QString archive_;
    QByteArray bytes_;
    bool done_ = false;
};

}  // namespace

// The support archive too: one another backup wrote while this one ran stays as it was
// written, and this one fails saying why; one started after the other ended replaces the
// day's archive.
TEST(BackupMenuTest, ASupportBackupNeverReplacesAnArchiveAnotherBackupWroteMeanwhile) {
    BackupWindow w;
    ASSERT_TRUE(w.window->mnu_prihlaseniClick());
    QFile ini(w.dbs.folder() + QStringLiteral("/VORKA.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Support]\nHeslo=Podpora-2026\n");
    ini.close();
    const QString archive = DataBackup::supportArchiveNameFor(QDate::currentDate());
    const QByteArray others = "archiv jiné zálohy";
    AnotherSupportBackupPublishes status(archive, others);
    w.dialogs.clear();
    EXPECT_EQ(DataBackup(w.dm, w.dialogs, status).SupportBackup(), QString());
    EXPECT_TRUE(fileBytes(archive) == others);
    ASSERT_EQ(w.dialogs.shown().size(), 1);
    EXPECT_EQ(w.dialogs.shown()[0].type, DialogType::Error);
    EXPECT_TRUE(w.dialogs.texts()[0].startsWith(QStringLiteral("Záloha nebyla provedena !\nArchiv ") +
                                                archive + QStringLiteral(" mezitím zapsala jiná záloha")))
        << w.dialogs.texts()[0].toStdString();

    w.dialogs.clear();
    EXPECT_EQ(DataBackup(w.dm, w.dialogs, *w.window).SupportBackup(), archive)
        << w.dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(entryNames(archive).contains(QStringLiteral("DATA/System_data.fbk")));
}

// The child of the test below: backs the firm up into the base folder it is given and is
// killed while the archive is being packed.
TEST(BackupMenuTest, ChildKilledWhilePacking) {
    const QString base = qEnvironmentVariable("VORKA_BACKUP_BASE");
    if (!isTestChild() || base.isEmpty()) GTEST_SKIP() << "run by AKilledBackupLeavesNothingBehindTheNextOne";
    BackupWindow w;
    ASSERT_TRUE(w.window->mnu_prihlaseniClick());
    Akt_program.basedir = base + u'/';
    TZip::setProgressWindowFactory([]() -> std::unique_ptr<ZipProgress> {
        return std::make_unique<ProgressStoppedAt>(ProgressStoppedAt::At::Packing, true);
    });
    w.trigger("Zlohaaktulnfirmyasystmovdatabze1");
}

// A backup killed on the way leaves its working folder (the databases' backups, the archive
// half made) but no archive under its name; the next backup removes what it left.
TEST(BackupMenuTest, AKilledBackupLeavesNothingBehindTheNextOne) {
    if (isTestChild()) GTEST_SKIP();
    BackupWindow w;
    ASSERT_TRUE(w.window->mnu_prihlaseniClick());
    const ChildTestRun child = runTestInChild(QStringLiteral("BackupMenuTest.ChildKilledWhilePacking"),
                                              {{QStringLiteral("VORKA_BACKUP_BASE"), w.dbs.folder()}});
    ASSERT_TRUE(child.ended) << child.output.toStdString();
    ASSERT_NE(child.exitCode, 0) << child.output.toStdString();
    const QString archive = DataBackup::archiveNameFor(QStringLiteral("FL"), QDate::currentDate());
    const QStringList left = backupFolderEntries();
    ASSERT_EQ(left.size(), 1) << left.join(u',').toStdString();
    EXPECT_TRUE(left[0].startsWith(QStringLiteral(".zaloha-"))) << left[0].toStdString();
    EXPECT_FALSE(QDir(BackupFolder() + u'/' + left[0]).entryList({QStringLiteral("*.fbk")}).isEmpty());

    w.dialogs.clear();
    w.trigger("Zlohaaktulnfirmyasystmovdatabze1");
    EXPECT_EQ(backupFolderEntries(), QStringList{QFileInfo(archive).fileName()})
        << w.dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(entryNames(archive).contains(QStringLiteral("DATA/DEMO-%1.fbk").arg(TestDatabases::year())));
}

// Under a locale the system lacks (or "C") the paths still reach the engine whole: the backup
// into "Zálohy dat" and its restore work.
TEST(BackupMenuTest, BackupAndRestoreWorkUnderTheCLocale) {
    if (isTestChild()) GTEST_SKIP();
    const ChildTestRun child = runTestInChild(
        QStringLiteral("BackupMenuTest.APartnerDeletedAfterTheBackupComesBackWithTheRestore"),
        {{QStringLiteral("LANG"), QStringLiteral("C")}, {QStringLiteral("LC_ALL"), {}},
         {QStringLiteral("LC_CTYPE"), {}}, {QStringLiteral("LANGUAGE"), {}}});
    EXPECT_TRUE(child.ended && child.exitCode == 0) << child.output.toStdString();
}

namespace {

// The firm database backed up by the engine and packed as the backups pack it.
QString firmBackupArchive(BackupWindow& w) {
    const QString folder = BackupFolder() + QStringLiteral("/pred-orezanim");
    QDir().mkpath(folder + QStringLiteral("/DATA"));
    db::ServiceManager::backup(
        w.dbs.firmParams(),
        folder + QStringLiteral("/DATA/DEMO-%1.fbk").arg(TestDatabases::year()));
    TZip zip(w.dialogs);
    zip.OpenArchive(folder + QStringLiteral(".zip"));
    zip.AddOptions = TZip::AddKeepFolders;
    zip.BaseFolder = folder;
    zip.FileSpecs = {QStringLiteral("DATA/*.fbk")};
    zip.Add();
    return folder + QStringLiteral(".zip");
}

}  // namespace

// A firm file cut to half is refused at the start, and the refusal says who restores it. A
// supervisor is offered the restore at once: restored, the firm opens and the program runs on;
// declined, the login fails as it did (the program ends) and the cut file stays as it was. The
// file the restore sets aside is the cut one as it was. A cut file another program holds (its
// engine's lock on the file) is not replaced under it; one this program may not write is
// named so, not as another station's.
TEST(BackupMenuTest, AFirmFileCutShortAtTheStartIsRestoredFromTheSupervisorsLogin) {
    const struct {
        const char* what;
        bool supervisor;
        DialogButton answer;  // to the question whether to restore now
        bool code;
        bool restored;
        bool heldElsewhere = false;
        bool unwritable = false;  // the cut file may not be opened for writing
    } cases[] = {
        {"restored", true, DialogButton::Yes, true, true},
        {"declined", true, DialogButton::No, true, false},
        {"confirmation code cancelled", true, DialogButton::Yes, false, false},
        {"not a supervisor", false, DialogButton::Yes, true, false},
        {"held by another program", true, DialogButton::Yes, true, false, true},
        {"not writable", true, DialogButton::Yes, true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BackupWindow w;
        TestDatabases::exec(w.dbs.firm(), {QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) "
                                                          "values ('ZK1', '000', 'Zkouška')")});
        const QString archive = firmBackupArchive(w);
        if (!c.supervisor)
            TestDatabases::exec(w.dbs.system(), {QStringLiteral("update UZIVATEL set SUPERVISOR "
                                                                "= 'F' where ID = 'SUPER'")});
        w.dbs.disconnect();
        const QString firmPath = w.dbs.firmPath();
        QByteArray cut = fileBytes(firmPath);
        cut.truncate(cut.size() / 2);
        {
            QFile f(firmPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(cut);
        }
        bool picked = false;
        BackupMenu::setArchivePicker([&](const QString&) {
            picked = true;
            return archive;
        });
        w.confirmCode = c.code;
        w.dialogs.answerTo(Tobj_user::restoreQuestion(), c.answer);

        std::optional<UnwritableFile> unwritable;
        if (c.unwritable) {
            unwritable.emplace(firmPath);
            if (!unwritable->held()) GTEST_SKIP() << "the file system keeps no file from writing";
        }
        const int holder = c.heldElsewhere ? ::open(QFile::encodeName(firmPath).constData(), O_RDWR) : -1;
        if (c.heldElsewhere) ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        const bool loggedIn = w.window->mnu_prihlaseniClick();
        if (holder >= 0) ::close(holder);
        const QStringList said = w.dialogs.texts();
        const std::string saidText = said.join(u'\n').toStdString();
        const QStringList refusal = said.filter(QStringLiteral("je kratší, než databáze potřebuje"));
        ASSERT_EQ(refusal.size(), 1) << saidText;
        EXPECT_TRUE(refusal[0].contains(firmPath)) << saidText;
        EXPECT_TRUE(refusal[0].contains(QStringLiteral("obnovu může provést jen supervizor")))
            << saidText;
        EXPECT_EQ(said.contains(Tobj_user::restoreQuestion()), c.supervisor) << saidText;
        EXPECT_EQ(picked, c.supervisor && c.answer == DialogButton::Yes);
        EXPECT_EQ(loggedIn, c.restored) << saidText;
        EXPECT_EQ(said.filter(QStringLiteral(" právě používá jiná stanice - obnovu nyní nelze provést")).size(),
                  c.heldElsewhere ? 1 : 0)
            << saidText;
        EXPECT_EQ(said.count(DataRestore::unwritableLive(firmPath)), c.unwritable ? 1 : 0) << saidText;
        EXPECT_EQ(w.window->user()->isLoggedIn(), c.restored);
        if (c.restored) {
            ASSERT_TRUE(w.dm.Database_firma.isConnected()) << saidText;
            EXPECT_EQ(w.dm.Database_firma.path(), firmPath);
            EXPECT_EQ(Akt_program.firma, QStringLiteral("DEMO"));
            EXPECT_EQ(w.partners(), 1);
            ASSERT_EQ(w.leftovers().size(), 1) << w.leftovers().join(u',').toStdString();
            EXPECT_TRUE(fileBytes(w.dbs.dataDir() + u'/' + w.leftovers()[0]) == cut);
        } else {
            EXPECT_FALSE(w.dm.Database_firma.isConnected());
            EXPECT_TRUE(fileBytes(firmPath) == cut);
            EXPECT_TRUE(w.leftovers().isEmpty()) << w.leftovers().join(u',').toStdString();
        }
    }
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

    // The till's receipt copies lie under the program folder, which need not be the base one.
    QTemporaryDir program;
    Akt_program.exedir = program.path() + u'/';
    QDir().mkpath(program.filePath(QStringLiteral("Data/MAL doklady")));
    QFile receipt(program.filePath(QStringLiteral("Data/MAL doklady/uctenka.TXT")));
    ASSERT_TRUE(receipt.open(QIODevice::WriteOnly));
    receipt.write("účtenka");
    receipt.close();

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
    EXPECT_TRUE(std::any_of(zip.entries().begin(), zip.entries().end(), [](const TFileInfo& e) {
        return e.fileName.endsWith(QStringLiteral("uctenka.TXT"));
    }));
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

// A database the engine cannot back up fails the support archive: the message names it, and
// no archive is made or handed to the mail program.
TEST(BackupMenuTest, ASupportArchiveLackingADatabaseIsNeitherMadeNorMailed) {
    BackupWindow w;
    ASSERT_TRUE(w.window->mnu_prihlaseniClick());
    QFile ini(w.dbs.folder() + QStringLiteral("/VORKA.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Support]\nHeslo=Podpora-2026\nAdresa=podpora@example.com\n");
    ini.close();
    // The year's file is there but is no database the engine can read.
    Akt_program.rok = QStringLiteral("1990");
    const QString broken = FirmLogin::firmDatabasePath(Akt_program.firma, Akt_program.rok);
    QFile garbage(broken);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(20000, 'x'));
    garbage.close();

    FakePath path;
    path.add(QStringLiteral("xdg-email"));
    w.dialogs.clear();
    w.trigger("mnu_odeslatDATA");
    const std::string said = w.dialogs.texts().join(u'\n').toStdString();
    ASSERT_EQ(w.dialogs.shown().size(), 1) << said;
    EXPECT_EQ(w.dialogs.shown()[0].type, DialogType::Error);
    EXPECT_TRUE(w.dialogs.texts()[0].startsWith(QStringLiteral(
        "Záloha nebyla provedena !\nTyto databáze se nepodařilo zálohovat:\n") + broken)) << said;
    EXPECT_FALSE(w.dialogs.texts()[0].contains(QStringLiteral("System_data"))) << said;
    EXPECT_FALSE(QFile::exists(DataBackup::supportArchiveNameFor(QDate::currentDate())));
    EXPECT_TRUE(QDir(SupportBackupFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    EXPECT_TRUE(path.output(QStringLiteral("xdg-email")).isEmpty());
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

TEST(BackupMenuTest, AMailProgramRefusingTheSupportAddressIsSaid) {
    BackupWindow w;
    ASSERT_TRUE(w.window->mnu_prihlaseniClick());
    QFile ini(w.dbs.folder() + QStringLiteral("/VORKA.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Support]\nAdresa=podpora example\n");
    ini.close();
    FakePath path;
    path.addScript(QStringLiteral("xdg-email"), "exit 2\n");
    w.window->PridejLog(QStringLiteral("řádek logu"));
    w.dialogs.clear();
    w.trigger("OdeslatLOGmailem1");
    ASSERT_EQ(w.dialogs.shown().size(), 1);
    EXPECT_EQ(w.dialogs.shown()[0].type, DialogType::Error);
    EXPECT_TRUE(w.dialogs.texts()[0].startsWith(QStringLiteral("Chyba v posílání mailu (2).")));
    EXPECT_TRUE(w.dialogs.texts()[0].contains(QStringLiteral("podpora example")));
}
