/*
 * Runs TZip end to end against real files in temporary folders. Archives are made either by TZip's
 * Add or directly with libzip, sometimes patched byte by byte, then reopened, listed through
 * entries() and extracted. Each TZip is opened with OpenArchive, then set up through its public
 * fields (FileSpecs, BaseFolder, AddOptions, NamedFiles, ExtractFolder, ExtractOptions) before Add
 * or Extract runs. Questions go to a RecordingDialogService, whose recorded texts the tests
 * compare and whose answers are given ahead of the call. ZipProgress subclasses watch or cancel
 * the work, and a static password prompt is installed only for the scope that needs it.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <optional>

#include "platform/textcodec/TextCodec.h"
#include "platform/zip/TZip.h"
#include "support/RecordingDialogService.h"

namespace {

// Makes the parent folders first, so callers can write into a relative path that does not exist
// yet, such as DATA/ or PTS/.
void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that cannot be opened reads as an empty array, so a missing extracted file fails the
// content checks instead of throwing.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sorting makes the comparisons independent of the order in which entries sit in the central
// directory.
QStringList names(const TZip& zip) {
    QStringList result;
    for (const TFileInfo& e : zip.entries()) result << e.fileName;
    result.sort();
    return result;
}

// A program folder like the backups see: databases, templates, profiles.
struct ProgramFolder {
    // Removed with all its contents when the fixture goes out of scope, so each test starts from a
    // fresh tree.
    QTemporaryDir dir;
    ProgramFolder() {
        writeFile(path("DATA/SYSTEM_DATA.fbk"), "system");
        // Of the two .fbk files, this one is large (200000 bytes), so it takes more than a trivial
        // write, and extracting it shows that long content comes back whole.
        writeFile(path("DATA/DEMO-2026.fbk"), QByteArray(200000, 'x'));
        // The extensions .PTS and .pts differ in letter case, and readme.txt sits beside them, so
        // masks show both that case is ignored and that only the extension selects.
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
    // Filled by zip_open with the libzip error code when opening fails; only the returned null
    // pointer is checked.
    int error = 0;
    // ZIP_TRUNCATE starts from an empty archive even when the file already exists.
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, data] : entries) {
        // The last argument 1 hands the strdup'ed copy to libzip, which frees it once the source
        // is no longer needed.
        zip_source_t* src = zip_source_buffer(za, strdup(data.constData()), zip_uint64_t(data.size()), 1);
        // ZIP_FL_ENC_RAW stores the name bytes exactly as given, so the tests control the stored
        // encoding and can write hostile paths that a converting call could alter.
        const zip_int64_t index = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << name.constData();
        // Only the entry whose name equals linkName gets the Unix file type 0120000 (symbolic
        // link) with permissions 0777, placed in the upper 16 bits of the external attributes; its
        // data then act as the link target.
        if (name == linkName)
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             (0120777u) << 16);
    }
    // Nothing reaches the disk until zip_close succeeds.
    ASSERT_EQ(zip_close(za), 0);
}

// Returning false from bytesDone asks TZip to stop at the first progress report.
class CancellingProgress : public ZipProgress {
public:
    void fileStarted(const QString&) override {}
    bool bytesDone(quint64, quint64) override { return false; }
    void finished() override {}
};

// Notes how many questions had been asked when the progress window was hidden and shown.
class WatchedProgress : public ZipProgress {
public:
    explicit WatchedProgress(const RecordingDialogService& dialogs) : dialogs_(dialogs) {}
    void fileStarted(const QString&) override {}
    bool bytesDone(quint64, quint64) override { return true; }
    void finished() override {}
    // The count of recorded dialog texts at each change shows whether the window was hidden before
    // a question was asked and shown again after it.
    void setShown(bool shown) override {
        events << QStringLiteral("%1 %2").arg(shown ? "shown" : "hidden").arg(dialogs_.texts().size());
    }
    QStringList events;

private:
    // Held by reference, so the dialog service must outlive this progress object.
    const RecordingDialogService& dialogs_;
};

}  // namespace

// Rewrites the "version made by" field (host and version) of every central directory header,
// as another system's packer would have written it.
void setMadeBy(const QString& archive, quint8 host, quint8 version) {
    // Each match of the central directory signature is patched. Byte 4 after the signature is the
    // low byte of "version made by" (the version) and byte 5 is its upper byte (the host system).
    QByteArray bytes = readFile(archive);
    // Searching on from at + 4 skips the signature just handled. A match inside file data would be
    // patched too, but the entries these tests write carry no such bytes.
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4)) {
        bytes[at + 4] = char(version);
        bytes[at + 5] = char(host);
    }
    writeFile(archive, bytes);
}

// The names of an archive are read by the system it was made on: MS-DOS, OS/2 and a version
// 5.0 packer on NTFS (host 10 as PKWARE numbers it, 11 as Info-ZIP does) store them in the
// DOS code page, read (and extracted) as PC Latin 2; other hosts store them as they are,
// which is UTF-8 when the bytes are valid UTF-8 and otherwise the Windows code page 1250. An
// entry marked UTF-8 is UTF-8 whatever its host.
TEST(TZipTest, EntryNamesAreReadInTheCodePageOfTheSystemThatMadeThem) {
    RecordingDialogService dialogs;
    QTemporaryDir dir;
    const QString name = QStringLiteral("Účetnictví 2026.txt");
    // The same name is prepared in both single-byte code pages, so each case stores bytes that
    // decode correctly only under the rule the case expects.
    const QByteArray dos = TextCodec::encode(name, CodePage::Latin2);
    const QByteArray windows = TextCodec::encode(name, CodePage::Windows1250);
    const struct {
        const char* archive;
        QByteArray bytes;
        quint8 host, version;
    } cases[] = {
        {"dos.zip", dos, ZIP_OPSYS_DOS, 20},
        {"os2.zip", dos, ZIP_OPSYS_OS_2, 20},
        {"dos-utf8.zip", name.toUtf8(), ZIP_OPSYS_DOS, 20},
        {"ntfs50.zip", dos, ZIP_OPSYS_WINDOWS_NTFS, 50},
        {"ntfs50-infozip.zip", dos, ZIP_OPSYS_MVS, 50},
        {"ntfs63.zip", windows, ZIP_OPSYS_WINDOWS_NTFS, 63},
        {"unix.zip", name.toUtf8(), ZIP_OPSYS_UNIX, 63},
        {"unix-1250.zip", windows, ZIP_OPSYS_UNIX, 30},
    };
    for (const auto& c : cases) {
        const QString archive = dir.filePath(QString::fromLatin1(c.archive));
        // The name goes in as raw bytes and the host is patched in afterwards, because libzip
        // writes its own "version made by" on close.
        writeRawArchive(archive, {{c.bytes, "data"}});
        setMadeBy(archive, c.host, c.version);
        TZip zip(dialogs);
        zip.OpenArchive(archive);
        EXPECT_EQ(names(zip), QStringList{name}) << c.archive;
        zip.ExtractFolder = dir.filePath(QString::fromLatin1(c.archive) + QStringLiteral(".out"));
        QDir().mkpath(zip.ExtractFolder);
        // Extracting as well as listing shows that the decoded name is also the one used on disk.
        EXPECT_EQ(zip.Extract(), 1) << c.archive;
        EXPECT_EQ(readFile(zip.ExtractFolder + u'/' + name), QByteArray("data")) << c.archive;
    }
    // Not one case raised a question, so decoding went by the rules alone.
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// While adding, the progress names each file as it is packed.
TEST(TZipTest, TheProgressNamesEachFileAdded) {
    RecordingDialogService dialogs;
    ProgramFolder program;
    class NamingProgress : public ZipProgress {
    public:
        void fileStarted(const QString& name) override {
            // A file may be reported more than once in a row, so only a change of name is
            // recorded.
            if (files.isEmpty() || files.last() != name) files << name;
        }
        bool bytesDone(quint64, quint64) override { return true; }
        void finished() override {}
        QStringList files;
    } progress;
    TZip zip(dialogs);
    zip.OpenArchive(program.path(QStringLiteral("a.zip")));
    zip.setProgress(&progress);
    zip.FileSpecs << program.path(QStringLiteral("PTS/*.*"));
    EXPECT_EQ(zip.Add(), 3);
    EXPECT_EQ(progress.files, (QStringList{"readme.txt", "seznam.PTS", "zaznam.pts"}));
}

TEST(TZipTest, OpeningAMissingArchiveMakesAnEmptyOneAndShortFilesAreNoZip) {
    QTemporaryDir dir;
    RecordingDialogService dialogs;
    TZip zip(dialogs);
    const QString name = dir.filePath(QStringLiteral("new.zip"));
    // Opening a file that does not exist creates it holding only the 22-byte end of central
    // directory record, the smallest valid archive.
    zip.OpenArchive(name);
    EXPECT_EQ(QFileInfo(name).size(), 22);
    EXPECT_TRUE(zip.entries().isEmpty());

    const QString shortFile = dir.filePath(QStringLiteral("short.zip"));
    // At 21 bytes the file is one byte short of an end record, so it cannot be a zip whatever it
    // holds.
    writeFile(shortFile, QByteArray(21, 'P'));
    try {
        zip.OpenArchive(shortFile);
        FAIL() << "a file of 21 bytes is no zip";
    } catch (const ZipException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("\"%1\"\nis not a valid Zip file.").arg(shortFile));
        EXPECT_EQ(e.fault(), ZipFault::NotAZip);
    }
    // Passwords are accepted up to 80 characters; at 81, SetPassword throws.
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
    // With FileSpecs empty, Add adds nothing and asks nothing. It only reports through the dialog
    // service, as the next line checks.
    EXPECT_EQ(zip.Add(), 0);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("No files have been selected.")});

    zip.AddOptions = TZip::AddKeepFolders;
    zip.BaseFolder = program.dir.path();
    // The specs mix absolute paths, a relative one written with a backslash and resolved under
    // BaseFolder, an uppercase mask over lowercase .fbk files, and a file that does not exist. The
    // count of 5 is the two .fbk files, the two .pts files and VORKA.INI; missing.ini adds nothing
    // and raises no question.
    zip.FileSpecs << program.path(QStringLiteral("DATA/*.FBK")) << QStringLiteral("PTS\\*.pts")
                  << program.path(QStringLiteral("VORKA.INI")) << program.path(QStringLiteral("missing.ini"));
    EXPECT_EQ(zip.Add(), 5);
    EXPECT_EQ(names(zip), (QStringList{"DATA/DEMO-2026.fbk", "DATA/SYSTEM_DATA.fbk", "PTS/seznam.PTS",
                                       "PTS/zaznam.pts", "VORKA.INI"}));
    // Add clears FileSpecs and BaseFolder once done, so the next Add starts from empty settings.
    EXPECT_TRUE(zip.FileSpecs.isEmpty());
    EXPECT_TRUE(zip.BaseFolder.isEmpty());

    // A second add of the same day goes into the same archive.
    writeFile(program.path(QStringLiteral("PTS/zaznam.pts")), "changed");
    zip.AddOptions = 2;
    // The spec is written in upper case while the file on disk is zaznam.pts; the entry takes the
    // name as found on disk.
    zip.FileSpecs << program.path(QStringLiteral("PTS/ZAZNAM.PTS"));
    EXPECT_EQ(zip.Add(), 1);
    EXPECT_EQ(zip.entries().size(), 6);
    // This time no base folder is set, so the changed file is stored under its bare name beside
    // the earlier PTS/zaznam.pts, which brings the count from 5 to 6.
    EXPECT_TRUE(names(zip).contains(QStringLiteral("zaznam.pts")));

    QTemporaryDir out;
    // A second reader reopens the file from disk, so the check covers what Add wrote there and not
    // state kept in memory.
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
    // Three files: the two .fbk files and VORKA.INI.
    ASSERT_EQ(zip.Add(), 3);
    for (const TFileInfo& e : zip.entries()) EXPECT_TRUE(e.encrypted) << e.fileName.toStdString();
    // The plain text of VORKA.INI does not appear anywhere in the archive bytes, so its content is
    // not stored readable.
    EXPECT_FALSE(readFile(archive).contains("[Data]"));

    QTemporaryDir out;
    TZip noPassword(dialogs);
    noPassword.OpenArchive(archive);
    noPassword.ExtractFolder = out.path();
    // Extracting without a password throws before the encrypted file is written.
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
    // The checks above still count when the tool is missing; only the external cross-check is
    // skipped.
    if (sevenZip.isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    QTemporaryDir tool;
    QProcess wrong;
    // The -p switch carries the password; a wrong one must give a nonzero exit code.
    wrong.start(sevenZip, {"x", "-y", "-pwrong", "-o" + tool.path(), archive});
    wrong.waitForFinished();
    EXPECT_NE(wrong.exitCode(), 0);
    QProcess right;
    right.start(sevenZip, {"x", "-y", QStringLiteral("-pTajné-heslo_42"), "-o" + tool.path(), archive});
    right.waitForFinished();
    // Standard output is printed only when the expectation fails, to show why 7-Zip refused.
    EXPECT_EQ(right.exitCode(), 0) << right.readAllStandardOutput().toStdString();
    EXPECT_EQ(readFile(tool.filePath(QStringLiteral("DATA/SYSTEM_DATA.fbk"))), QByteArray("system"));
}

TEST(TZipTest, HostileEntriesAreRefusedBeforeAnythingIsWritten) {
    const struct {
        const char* name;
        QByteArray entry;
        // When set, the entry is stored as a symbolic link pointing to its data, here /etc/passwd.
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
        // A harmless entry comes first, so an empty target shows that every entry is checked
        // before even the first one is written.
        writeRawArchive(archive, {{"first.txt", "harmless"}, {c.entry, "/etc/passwd"}},
                        c.link ? c.entry : QByteArray());
        TZip zip(dialogs);
        zip.OpenArchive(archive);
        zip.ExtractFolder = target;
        EXPECT_THROW(zip.Extract(), ZipException) << c.name;
        // Besides the target, the parent folder must also gain no evil.txt, which is where the
        // relative cases would lead.
        EXPECT_TRUE(QDir(target).isEmpty()) << c.name;
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("evil.txt")))) << c.name;
    }

    // A link already lying in the target does not lead an entry out of it.
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString target = dir.filePath(QStringLiteral("target"));
    QDir().mkpath(target);
    // target/sub is a link to another folder, so writing sub/new/x.txt would follow the link and
    // leave the target.
    ASSERT_TRUE(QFile::link(elsewhere.path(), target + QStringLiteral("/sub")));
    const QString archive = dir.filePath(QStringLiteral("through-link.zip"));
    writeRawArchive(archive, {{"sub/new/x.txt", "data"}});
    TZip zip(dialogs);
    zip.OpenArchive(archive);
    zip.ExtractFolder = target;
    EXPECT_THROW(zip.Extract(), ZipException);
    // The folder the link points to stays empty: the entry is refused and no subfolder is made
    // through the link.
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
    // The exact bytes after the first add are the baseline that the cancelled add must not change.
    const QByteArray before = readFile(archive);

    CancellingProgress cancel;
    zip.setProgress(&cancel);
    zip.FileSpecs << program.path(QStringLiteral("DATA/*.fbk"));
    // The progress refuses at its first report, so Add returns 0.
    EXPECT_EQ(zip.Add(), 0);
    EXPECT_EQ(readFile(archive), before);
    // The mask *.zip* with hidden files included would also catch a temporary file left beside the
    // archive; only a.zip may remain.
    EXPECT_EQ(QDir(program.dir.path()).entryList({"*.zip*"}, QDir::Files | QDir::Hidden),
              QStringList{"a.zip"});
}

// An entry that unpacks to more than its central directory states (a zip bomb hiding its
// size) is refused while it is read, and nothing of it stays on the disk.
TEST(TZipTest, AnEntryBiggerThanItsStatedSizeIsRefused) {
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("bomb.zip"));
    // 4 MiB of one repeated byte compresses to a small fraction of its size, which is what lets a
    // false small size pass unnoticed until the entry is inflated.
    writeRawArchive(archive, {{"small.txt", "harmless"}, {"zeros.bin", QByteArray(4 << 20, 'z')}});
    QByteArray bytes = readFile(archive);
    // Both headers of zeros.bin claim 1000 bytes.
    const QByteArray stated("\xe8\x03\0\0", 4);
    // The search starts at 1 to skip the first local header, which sits at offset 0, and so finds
    // the header of zeros.bin.
    const int local = int(bytes.indexOf(QByteArray("PK\x03\x04", 4), 1));
    const int central = int(bytes.lastIndexOf(QByteArray("PK\x01\x02", 4)));
    ASSERT_GT(local, 0);
    // The uncompressed size sits at offset 22 in a local file header and at offset 24 in a central
    // directory header.
    bytes.replace(local + 22, 4, stated);
    bytes.replace(central + 24, 4, stated);
    writeFile(archive, bytes);

    RecordingDialogService dialogs;
    TZip zip(dialogs);
    zip.OpenArchive(archive);
    ASSERT_EQ(zip.entries().size(), 2);
    // The listing reports the size the central directory claims, so the overrun can only be found
    // while the data are inflated.
    EXPECT_EQ(zip.entries()[1].uncompressedSize, 1000u);
    const QString target = dir.filePath(QStringLiteral("target"));
    QDir().mkpath(target);
    zip.ExtractFolder = target;
    EXPECT_THROW(zip.Extract(), ZipException);
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/zeros.bin")));
}

namespace {

// A password question answering from a list, recording what it was asked.
struct Prompts {
    QStringList asked;
    QStringList answers;
    Prompts() {
        // The prompt is static on TZip, and the lambda captures this, so the Prompts object must
        // outlive every extraction it answers. A nullopt means no password was given.
        TZip::setPasswordPrompt([this](const QString& question) -> std::optional<QString> {
            asked << question;
            if (answers.isEmpty()) return std::nullopt;
            return answers.takeFirst();
        });
    }
    // Clearing the prompt on destruction keeps the lambda from outliving its Prompts object.
    ~Prompts() { TZip::setPasswordPrompt({}); }
};

}  // namespace

// Restoring an encrypted archive asks for its password, again while it is wrong; once it
// opens an entry it opens the others too. Without an answer the user decides whether the
// other files are still extracted.
TEST(TZipTest, AnEncryptedArchiveAsksForItsPassword) {
    ProgramFolder folder;
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("tajny.zip"));
    {
        RecordingDialogService dialogs;
        TZip zip(dialogs);
        zip.OpenArchive(archive);
        zip.SetPassword(QStringLiteral("tajne"));
        zip.BaseFolder = folder.dir.path();
        zip.AddOptions = TZip::AddKeepFolders;
        zip.FileSpecs = {QStringLiteral("PTS/*.pts")};
        // Only the two .pts files match, so the readme.txt beside them is not added.
        ASSERT_EQ(zip.Add(), 2);
    }
    RecordingDialogService dialogs;
    {
        Prompts prompts;
        prompts.answers = {QStringLiteral("spatne"), QStringLiteral("tajne")};
        QTemporaryDir out;
        TZip zip(dialogs);
        zip.OpenArchive(archive);
        zip.ExtractFolder = out.path();
        // The wrong answer is asked again, and the right one opens both entries, so the prompt
        // runs only twice for two entries.
        EXPECT_EQ(zip.Extract(), 2);
        ASSERT_EQ(prompts.asked.size(), 2);
        EXPECT_TRUE(prompts.asked[0].startsWith(QStringLiteral("A new password is required for \"PTS/")));
        EXPECT_EQ(prompts.asked[1], QStringLiteral("Password is invalid, please retry ..."));
        EXPECT_EQ(readFile(out.filePath(QStringLiteral("PTS/zaznam.pts"))), QByteArray("template 2"));
    }
    // The first dialog answer decides whether to go on to the other entry after no password was
    // given. With Yes the prompt is asked again for the second entry; with No it is asked once.
    for (const DialogButton goOn : {DialogButton::Yes, DialogButton::No}) {
        Prompts prompts;  // never answers
        QTemporaryDir out;
        dialogs.clear();
        dialogs.answer(goOn);
        // A second No is ready for any further question, so the extraction never blocks on a
        // missing answer.
        dialogs.answer(DialogButton::No);
        TZip zip(dialogs);
        zip.OpenArchive(archive);
        zip.ExtractFolder = out.path();
        EXPECT_EQ(zip.Extract(), 0);
        EXPECT_EQ(prompts.asked.size(), goOn == DialogButton::Yes ? 2 : 1);
        ASSERT_FALSE(dialogs.texts().isEmpty());
        EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("No password was entered")));
        // Either nothing was written or only the empty PTS folder was made.
        EXPECT_TRUE(QDir(out.path()).isEmpty() ||
                    QDir(out.filePath(QStringLiteral("PTS"))).isEmpty());
    }
}

// An entry failing its CRC check is written only when the user says so; an existing file is
// overwritten under ExtractAskOverwrite only when the user says so.
TEST(TZipTest, ACorruptedEntryAndAnExistingFileAreAskedAbout) {
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("crc.zip"));
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    static const char data[] = "PUVODNI OBSAH SOUBORU";
    // The data are static because libzip reads the buffer only at zip_close and is not asked to
    // free it (last argument 0).
    zip_source_t* src = zip_source_buffer(za, data, sizeof data - 1, 0);
    const zip_int64_t index = zip_file_add(za, "data.txt", src, 0);
    ASSERT_GE(index, 0);
    // Stored without compression, the text lies in the archive bytes as written, so flipping one
    // byte breaks the CRC without breaking decompression.
    zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
    ASSERT_EQ(zip_close(za), 0);
    QByteArray bytes = readFile(archive);
    const int at = int(bytes.indexOf("PUVODNI"));
    ASSERT_GT(at, 0);
    bytes[at] = 'X';  // the stored data no longer match their CRC
    writeFile(archive, bytes);

    RecordingDialogService dialogs;
    const struct {
        DialogButton answer;
        int extracted;
    } cases[] = {{DialogButton::No, 0}, {DialogButton::Cancel, 0}, {DialogButton::Yes, 1}};
    for (const auto& c : cases) {
        QTemporaryDir out;
        dialogs.clear();
        dialogs.answer(c.answer);
        TZip zip(dialogs);
        WatchedProgress progress(dialogs);
        zip.setProgress(&progress);
        zip.OpenArchive(archive);
        zip.ExtractFolder = out.path();
        EXPECT_EQ(zip.Extract(), c.extracted);
        // The progress window stands aside while the question is on the screen.
        EXPECT_EQ(progress.events, (QStringList{"hidden 0", "shown 1"}));
        ASSERT_EQ(dialogs.texts().size(), 1);
        EXPECT_EQ(dialogs.texts()[0],
                  QStringLiteral("\"data.txt\" may be corrupted (CRC error).\nExtract this file anyway? ..."));
        EXPECT_EQ(QFile::exists(out.filePath(QStringLiteral("data.txt"))), c.extracted == 1);
    }

    // Told not to ask, the extract fails naming the damaged entry and writes nothing.
    {
        QTemporaryDir out;
        dialogs.clear();
        TZip zip(dialogs);
        zip.OpenArchive(archive);
        zip.ExtractFolder = out.path();
        // With asking turned off, the CRC failure raises an exception instead of a question.
        zip.AskOnCrcError = false;
        try {
            zip.Extract();
            ADD_FAILURE() << "a damaged entry was extracted";
        } catch (const ZipException& e) {
            EXPECT_EQ(e.fault(), ZipFault::DamagedEntry);
            EXPECT_EQ(e.entry(), QStringLiteral("data.txt"));
        }
        EXPECT_TRUE(dialogs.texts().isEmpty());
        EXPECT_TRUE(QDir(out.path()).isEmpty());
    }

    ProgramFolder folder;
    const QString good = dir.filePath(QStringLiteral("dobry.zip"));
    {
        TZip zip(dialogs);
        zip.OpenArchive(good);
        zip.FileSpecs = {folder.path(QStringLiteral("VORKA.INI"))};
        ASSERT_EQ(zip.Add(), 1);
    }
    for (const DialogButton answer : {DialogButton::No, DialogButton::Yes}) {
        QTemporaryDir out;
        // The existing file is written just before extraction, so it is at least as new as the
        // zipped one and the overwrite question is raised.
        writeFile(out.filePath(QStringLiteral("VORKA.INI")), "novější");
        dialogs.clear();
        dialogs.answer(answer);
        TZip zip(dialogs);
        zip.OpenArchive(good);
        zip.ExtractFolder = out.path();
        // Overwriting is asked about only when ExtractAskOverwrite is among the options.
        zip.ExtractOptions = TZip::ExtractFolderNames | TZip::ExtractAskOverwrite;
        // No keeps the existing file and the entry counts as not extracted.
        EXPECT_EQ(zip.Extract(), answer == DialogButton::Yes ? 1 : 0);
        ASSERT_EQ(dialogs.texts().size(), 1);
        EXPECT_TRUE(dialogs.texts()[0].contains(QStringLiteral("is the same age or newer than the zipped file")));
        EXPECT_EQ(readFile(out.filePath(QStringLiteral("VORKA.INI"))),
                  answer == DialogButton::Yes ? QByteArray("[Data]\n") : QByteArray("novější"));
    }
}

// More entries than the classic format counts: the archive gets the Zip64 records and is
// listed and extracted whole.
TEST(TZipTest, AnArchiveOfMoreThan65535EntriesIsZip64) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("radek.txt"));
    writeFile(file, "řádek");
    const QString archive = dir.filePath(QStringLiteral("velky.zip"));
    RecordingDialogService dialogs;
    // 70000 is above 65535, the largest count the 16-bit fields of the classic end record can
    // hold.
    constexpr int kEntries = 70000;
    {
        TZip zip(dialogs);
        zip.OpenArchive(archive);
        for (int i = 0; i < kEntries; ++i)
            zip.NamedFiles.append({file, QStringLiteral("d%1/%2.txt").arg(i / 1000).arg(i)});
        ASSERT_EQ(zip.Add(), kEntries);
    }
    EXPECT_TRUE(readFile(archive).contains(QByteArray("PK\x06\x06", 4)));  // the Zip64 end record
    TZip zip(dialogs);
    zip.OpenArchive(archive);
    ASSERT_EQ(zip.entries().size(), kEntries);
    EXPECT_EQ(zip.entries().last().fileName, QStringLiteral("d69/69999.txt"));
    QTemporaryDir out;
    zip.ExtractFolder = out.path();
    // On extraction, FileSpecs selects entries by their archive names, so only the last entry is
    // written.
    zip.FileSpecs = {QStringLiteral("d69/69999.txt")};
    EXPECT_EQ(zip.Extract(), 1);
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("d69/69999.txt"))), QByteArray("řádek"));
}
