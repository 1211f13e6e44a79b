#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include "platform/zip/TZip.h"
#include "support/RecordingDialogService.h"

namespace {

void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList names(const TZip& zip) {
    QStringList result;
    for (const TFileInfo& e : zip.entries()) result << e.fileName;
    result.sort();
    return result;
}

// A program folder like the backups see: databases, templates, profiles.
struct ProgramFolder {
    QTemporaryDir dir;
    ProgramFolder() {
        writeFile(path("DATA/SYSTEM_DATA.fbk"), "system");
        writeFile(path("DATA/DEMO-2026.fbk"), QByteArray(200000, 'x'));
        writeFile(path("PTS/seznam.PTS"), "template");
        writeFile(path("PTS/zaznam.pts"), "template 2");
        writeFile(path("PTS/readme.txt"), "not a template");
        writeFile(path("VORKA.INI"), "[Data]\n");
    }
    QString path(const QString& relative) const { return dir.filePath(relative); }
};

// An archive with the given raw entry names, written by libzip itself.
void writeRawArchive(const QString& archive, const QList<QPair<QByteArray, QByteArray>>& entries,
                     const QByteArray& linkName = {}) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, data] : entries) {
        zip_source_t* src = zip_source_buffer(za, strdup(data.constData()), zip_uint64_t(data.size()), 1);
        const zip_int64_t index = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << name.constData();
        if (name == linkName)
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             (0120777u) << 16);
    }
    ASSERT_EQ(zip_close(za), 0);
}

class CancellingProgress : public ZipProgress {
public:
    void fileStarted(const QString&) override {}
    bool bytesDone(quint64, quint64) override { return false; }
    void finished() override {}
};

}  // namespace

TEST(TZipTest, OpeningAMissingArchiveMakesAnEmptyOneAndShortFilesAreNoZip) {
    QTemporaryDir dir;
    RecordingDialogService dialogs;
    TZip zip(dialogs);
    const QString name = dir.filePath(QStringLiteral("new.zip"));
    zip.OpenArchive(name);
    EXPECT_EQ(QFileInfo(name).size(), 22);
    EXPECT_TRUE(zip.entries().isEmpty());

    const QString shortFile = dir.filePath(QStringLiteral("short.zip"));
    writeFile(shortFile, QByteArray(21, 'P'));
    try {
        zip.OpenArchive(shortFile);
        FAIL() << "a file of 21 bytes is no zip";
    } catch (const ZipException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("\"%1\"\nis not a valid Zip file.").arg(shortFile));
    }
    EXPECT_THROW(zip.SetPassword(QString(81, u'x')), ZipException);
    zip.SetPassword(QString(80, u'x'));
}

TEST(TZipTest, AddKeepsFoldersBelowTheBaseOrBareNamesAndMasksIgnoreLetterCase) {
    ProgramFolder program;
    RecordingDialogService dialogs;
    const QString archive = program.path(QStringLiteral("zalohy/a.zip"));
    QDir().mkpath(program.path(QStringLiteral("zalohy")));

    TZip zip(dialogs);
    zip.OpenArchive(archive);
    EXPECT_EQ(zip.Add(), 0);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("No files have been selected.")});

    zip.AddOptions = TZip::AddKeepFolders;
    zip.BaseFolder = program.dir.path();
    zip.FileSpecs << program.path(QStringLiteral("DATA/*.FBK")) << QStringLiteral("PTS\\*.pts")
                  << program.path(QStringLiteral("VORKA.INI")) << program.path(QStringLiteral("missing.ini"));
    EXPECT_EQ(zip.Add(), 5);
    EXPECT_EQ(names(zip), (QStringList{"DATA/DEMO-2026.fbk", "DATA/SYSTEM_DATA.fbk", "PTS/seznam.PTS",
                                       "PTS/zaznam.pts", "VORKA.INI"}));
    EXPECT_TRUE(zip.FileSpecs.isEmpty());
    EXPECT_TRUE(zip.BaseFolder.isEmpty());

    // A second add of the same day goes into the same archive.
    writeFile(program.path(QStringLiteral("PTS/zaznam.pts")), "changed");
    zip.AddOptions = 2;
    zip.FileSpecs << program.path(QStringLiteral("PTS/ZAZNAM.PTS"));
    EXPECT_EQ(zip.Add(), 1);
    EXPECT_EQ(zip.entries().size(), 6);
    EXPECT_TRUE(names(zip).contains(QStringLiteral("zaznam.pts")));

    QTemporaryDir out;
    TZip reader(dialogs);
    reader.OpenArchive(archive);
    reader.ExtractFolder = out.path();
    EXPECT_EQ(reader.Extract(), 6);
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("DATA/DEMO-2026.fbk"))), QByteArray(200000, 'x'));
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("zaznam.pts"))), QByteArray("changed"));
}

TEST(TZipTest, APasswordEncryptsEveryEntryWithAesAndOnlyThePasswordOpensIt) {
    ProgramFolder program;
    RecordingDialogService dialogs;
    const QString archive = program.path(QStringLiteral("support.zip"));
    TZip zip(dialogs);
    zip.OpenArchive(archive);
    zip.SetPassword(QStringLiteral("Tajné-heslo_42"));
    zip.AddOptions = TZip::AddKeepFolders;
    zip.BaseFolder = program.dir.path();
    zip.FileSpecs << program.path(QStringLiteral("DATA/*.fbk")) << program.path(QStringLiteral("VORKA.INI"));
    ASSERT_EQ(zip.Add(), 3);
    for (const TFileInfo& e : zip.entries()) EXPECT_TRUE(e.encrypted) << e.fileName.toStdString();
    EXPECT_FALSE(readFile(archive).contains("[Data]"));

    QTemporaryDir out;
    TZip noPassword(dialogs);
    noPassword.OpenArchive(archive);
    noPassword.ExtractFolder = out.path();
    EXPECT_THROW(noPassword.Extract(), ZipException);
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("VORKA.INI"))));

    TZip withPassword(dialogs);
    withPassword.OpenArchive(archive);
    withPassword.SetPassword(QStringLiteral("Tajné-heslo_42"));
    withPassword.ExtractFolder = out.path();
    EXPECT_EQ(withPassword.Extract(), 3);
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("VORKA.INI"))), QByteArray("[Data]\n"));

    // Common zip tools open it with the password and with nothing else.
    const QString sevenZip = QStandardPaths::findExecutable(QStringLiteral("7zz"));
    if (sevenZip.isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    QTemporaryDir tool;
    QProcess wrong;
    wrong.start(sevenZip, {"x", "-y", "-pwrong", "-o" + tool.path(), archive});
    wrong.waitForFinished();
    EXPECT_NE(wrong.exitCode(), 0);
    QProcess right;
    right.start(sevenZip, {"x", "-y", QStringLiteral("-pTajné-heslo_42"), "-o" + tool.path(), archive});
    right.waitForFinished();
    EXPECT_EQ(right.exitCode(), 0) << right.readAllStandardOutput().toStdString();
    EXPECT_EQ(readFile(tool.filePath(QStringLiteral("DATA/SYSTEM_DATA.fbk"))), QByteArray("system"));
}

TEST(TZipTest, HostileEntriesAreRefusedBeforeAnythingIsWritten) {
    const struct {
        const char* name;
        QByteArray entry;
        bool link;
    } cases[] = {
        {"parent", "../evil.txt", false},
        {"deep parent", "a/../../evil.txt", false},
        {"absolute", "/tmp/evil.txt", false},
        {"backslash", "..\\evil.txt", false},
        {"drive", "C:/evil.txt", false},
        {"link", "link", true},
    };
    RecordingDialogService dialogs;
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("target"));
        QDir().mkpath(target);
        const QString archive = dir.filePath(QStringLiteral("hostile.zip"));
        writeRawArchive(archive, {{"first.txt", "harmless"}, {c.entry, "/etc/passwd"}},
                        c.link ? c.entry : QByteArray());
        TZip zip(dialogs);
        zip.OpenArchive(archive);
        zip.ExtractFolder = target;
        EXPECT_THROW(zip.Extract(), ZipException) << c.name;
        EXPECT_TRUE(QDir(target).isEmpty()) << c.name;
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("evil.txt")))) << c.name;
    }

    // A link already lying in the target does not lead an entry out of it.
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString target = dir.filePath(QStringLiteral("target"));
    QDir().mkpath(target);
    ASSERT_TRUE(QFile::link(elsewhere.path(), target + QStringLiteral("/sub")));
    const QString archive = dir.filePath(QStringLiteral("through-link.zip"));
    writeRawArchive(archive, {{"sub/new/x.txt", "data"}});
    TZip zip(dialogs);
    zip.OpenArchive(archive);
    zip.ExtractFolder = target;
    EXPECT_THROW(zip.Extract(), ZipException);
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

TEST(TZipTest, ACancelledAddLeavesTheArchiveAsItWas) {
    ProgramFolder program;
    RecordingDialogService dialogs;
    const QString archive = program.path(QStringLiteral("a.zip"));
    TZip zip(dialogs);
    zip.OpenArchive(archive);
    zip.FileSpecs << program.path(QStringLiteral("VORKA.INI"));
    ASSERT_EQ(zip.Add(), 1);
    const QByteArray before = readFile(archive);

    CancellingProgress cancel;
    zip.setProgress(&cancel);
    zip.FileSpecs << program.path(QStringLiteral("DATA/*.fbk"));
    EXPECT_EQ(zip.Add(), 0);
    EXPECT_EQ(readFile(archive), before);
    EXPECT_EQ(QDir(program.dir.path()).entryList({"*.zip*"}, QDir::Files | QDir::Hidden),
              QStringList{"a.zip"});
}
