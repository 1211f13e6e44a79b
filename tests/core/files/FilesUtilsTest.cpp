/*
 * Tests the file helpers: date templates, copying without overwrite, lock and writability checks,
 * folder deletion, paths, and program runs reported as RunResult. It also covers whole-file writes
 * under a size limit and the readers that refuse oversized files. writeFile and readFile are local
 * helpers, and readFile gives empty bytes when the file cannot be opened. FileSizeLimit and
 * UnwritableFile set up the full-disk and unwritable conditions.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/dialogs/TextPreview.h"
#include "core/files/FilesUtils.h"
#include "core/objects/Tobj_csv9.h"
#include "core/reports/AuthorCsv.h"
#include "support/RecordingDialogService.h"
#include "support/FileSizeLimit.h"
#include "support/UnwritableFile.h"

namespace {

void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    // An ASSERT in a void helper returns only from the helper, so the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(FilesUtilsTest, ExpandDateTemplate) {
    const QDateTime moment(QDate(2026, 3, 7), QTime(14, 5, 9, 4));
    // Doubled letters pad to two digits, so March under $MM is 03. $R gives the four-digit year.
    EXPECT_EQ(ExpandDateTemplate("$R-$MM-$DD $HH-$NN-$SS adresar.xml", moment),
              "2026-03-07 14-05-09 adresar.xml");
    // $LLL pads the milliseconds to three digits (4 becomes 004). Single letters are not padded,
    // giving 7.3.
    EXPECT_EQ(ExpandDateTemplate("$D.$M. $LLL", moment), "7.3. 004");
    // $R expands to 2026 and the second R stays literal. $L gives 4.
    EXPECT_EQ(ExpandDateTemplate("$RR $H:$N:$S $L", moment), "2026R 14:5:9 4");
    // A $ that is not followed by a known letter stays as written.
    EXPECT_EQ(ExpandDateTemplate("cena $ a $X", moment), "cena $ a $X");
}

TEST(FilesUtilsTest, CopyingKeepsExistingTargets) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    writeFile(dir.filePath("a.txt"), "new");
    writeFile(dir.filePath("b.txt"), "old");
    EXPECT_FALSE(CopyFileNoOverwrite(dir.filePath("a.txt"), dir.filePath("b.txt")));
    EXPECT_EQ(readFile(dir.filePath("b.txt")), "old");
    EXPECT_TRUE(CopyFileNoOverwrite(dir.filePath("a.txt"), dir.filePath("c.txt")));
    EXPECT_EQ(readFile(dir.filePath("c.txt")), "new");

    ASSERT_TRUE(ForceFolder(dir.filePath("target/deep")));
    ASSERT_TRUE(dir.mkdir("sub.txt"));
    writeFile(dir.filePath("target/a.txt"), "kept");
    // The mask matches a.txt, b.txt, c.txt and the folder sub.txt. The count is 2: a.txt already
    // exists in target and is kept, and the folder is not copied.
    EXPECT_EQ(CopyFilesByMask(tmp.path(), dir.filePath("target"), "*.txt"), 2);
    EXPECT_EQ(readFile(dir.filePath("target/a.txt")), "kept");
    EXPECT_EQ(readFile(dir.filePath("target/b.txt")), "old");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("target/sub.txt")));
}

TEST(FilesUtilsTest, FilesHeldByAnotherLockAreInUse) {
    QTemporaryDir tmp;
    const QString file = QDir(tmp.path()).filePath("log.txt");
    // A missing file is not in use. TryRewriteFile then creates it empty.
    EXPECT_FALSE(IsFileInUse(file));
    EXPECT_TRUE(TryRewriteFile(file));
    EXPECT_TRUE(QFileInfo::exists(file));
    writeFile(file, "content");

    // A second descriptor takes an exclusive flock, as another process holding the file would.
    const int holder = ::open(QFile::encodeName(file).constData(), O_RDWR);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    EXPECT_TRUE(IsFileInUse(file));
    EXPECT_EQ(FileUseOf(file), FileUse::Locked);
    // The rewrite is refused while the lock is held, so the content stays.
    EXPECT_FALSE(TryRewriteFile(file));
    EXPECT_EQ(readFile(file), "content");
    ::close(holder);
    // Closing the descriptor releases the lock.
    EXPECT_EQ(FileUseOf(file), FileUse::Free);

    EXPECT_TRUE(TryRewriteFile(file));
    // Once the file is free, TryRewriteFile truncates it to zero bytes.
    EXPECT_EQ(QFileInfo(file).size(), 0);
}

// A file that cannot be opened for writing is in use, and said to be unwritable, not locked.
TEST(FilesUtilsTest, AFileThatCannotBeOpenedForWritingIsUnwritable) {
    QTemporaryDir tmp;
    const QString file = QDir(tmp.path()).filePath("data.gdb");
    writeFile(file, "content");
    UnwritableFile unwritable(file);
    // The test is skipped where the file system cannot keep this file from being written.
    if (!unwritable.held()) GTEST_SKIP() << "the file system keeps no file from writing";
    EXPECT_EQ(FileUseOf(file), FileUse::Unwritable);
    EXPECT_TRUE(IsFileInUse(file));
    EXPECT_FALSE(TryRewriteFile(file));
    EXPECT_EQ(readFile(file), "content");
}

TEST(FilesUtilsTest, DeletingFolders) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    ASSERT_TRUE(ForceFolder(dir.filePath("tree/a/b")));
    writeFile(dir.filePath("tree/top.txt"), "x");
    writeFile(dir.filePath("tree/.hidden"), "x");
    writeFile(dir.filePath("tree/a/b/deep.txt"), "x");
    writeFile(dir.filePath("outside.txt"), "keep");
    // The link inside the tree points back at the temporary folder itself. Deleting the tree must
    // not follow it, or outside.txt would be lost.
    QFile::link(tmp.path(), dir.filePath("tree/a/link-to-outside"));

    // DeleteFolderFiles removes the files of the top folder only, hidden ones included, and leaves
    // the subfolders with their files.
    DeleteFolderFiles(dir.filePath("tree"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("tree/top.txt")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("tree/.hidden")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("tree/a/b/deep.txt")));

    DeleteFolderTree(dir.filePath("tree"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("tree")));
    EXPECT_EQ(readFile(dir.filePath("outside.txt")), "keep");
}

TEST(FilesUtilsTest, PathsAndFolders) {
    // The surrounding quotes are stripped. The rest of the path is kept, blanks included.
    EXPECT_EQ(GetShortPath("\"/opt/v orka/Import\""), "/opt/v orka/Import");
    EXPECT_EQ(SpecialFolderPath(SpecialFolder::Desktop),
              QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    EXPECT_FALSE(ForceFolder(""));
    const QString own = PrivateUserFolder();
    ASSERT_FALSE(own.isEmpty());
    // The private folder gives no read to group or others and no write to others.
    EXPECT_EQ(
        QFileInfo(own).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
        QFileDevice::Permissions());
}

TEST(FilesUtilsTest, RunAndWaitReportsExitCodesAndStartFailures) {
    // ok() reports that the program ran and was waited for. The non-zero exit is carried in
    // exitCode.
    const RunResult done = RunAndWait("/bin/sh", {"-c", "exit 3"});
    EXPECT_TRUE(done.started);
    EXPECT_TRUE(done.ok());
    EXPECT_EQ(done.exitCode, 3);

    const RunResult missing = RunAndWait("/nonexistent/program", {});
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error.isEmpty());

    // Arguments reach the program as they are, never through a shell.
    QTemporaryDir tmp;
    const QString odd = QDir(tmp.path()).filePath("a b; touch x");
    // The name with blanks and a semicolon reaches touch as one argument, so no file named x
    // appears.
    EXPECT_TRUE(RunAndWait("/usr/bin/touch", {odd}, tmp.path()).ok());
    EXPECT_TRUE(QFileInfo::exists(odd));
    EXPECT_FALSE(QFileInfo::exists(QDir(tmp.path()).filePath("x")));

    // A program still running when the wait ends goes on; the caller is told it timed out.
    const RunResult slow = RunAndWait("/bin/sleep", {"2"}, {}, 200);
    EXPECT_TRUE(slow.started);
    EXPECT_TRUE(slow.timedOut);
    EXPECT_FALSE(slow.waited);
    EXPECT_FALSE(slow.ok());
    EXPECT_EQ(slow.error, "Program sleep neskončil do 0,2 s - běží dál a jeho výsledek není znám.");
}

TEST(FilesUtilsTest, RunElevatedStartsPlainlyAndKillsAfterTheTimeOut) {
    // After its 200 ms the run is marked timedOut with exitCode 0, and it does not count as ok.
    const RunResult slow = RunElevated("/bin/sleep", {"10"}, {}, 200);
    EXPECT_TRUE(slow.started);
    EXPECT_TRUE(slow.timedOut);
    EXPECT_EQ(slow.exitCode, 0);
    EXPECT_FALSE(slow.ok());

    const RunResult quick = RunElevated("/bin/sh", {"-c", "exit 4"}, {}, 5000);
    EXPECT_TRUE(quick.ok());
    EXPECT_EQ(quick.exitCode, 4);

    // An empty or missing program never starts, with a time-out of 0 as well.
    EXPECT_FALSE(RunElevated("", {}, {}, 0).started);
    EXPECT_FALSE(RunElevated("/nonexistent/program", {}, {}, 1000).started);
    EXPECT_FALSE(RunElevated("/nonexistent/program", {}, {}, 0).started);
}

}  // namespace

// A file written whole replaces the old one; one that cannot be written whole (a full disk)
// leaves the old one and says, in the program's words, that the disk is full (whether the
// disk took part of the data or none of it).
TEST(FilesUtilsTest, AFileWrittenWholeReplacesTheOldOneOnlyWhenComplete) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sest.csv"));
    EXPECT_EQ(WriteFileWhole(path, "stary obsah"), QString());
    // A limit of 4 bytes lets part of the new content reach the disk, and a limit of 0 lets none.
    // Both give the same message.
    for (const rlim_t room : {4, 0}) {
        const FileSizeLimit full(room);
        const QString failure = WriteFileWhole(path, "novy, mnohem delsi obsah");
        EXPECT_EQ(failure.toStdString(),
                  QStringLiteral("Soubor %1 nelze zapsat: na disku není dost místa.").arg(path).toStdString())
            << room;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("stary obsah"));
    // Only sest.csv is left, so no temporary file remains beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"sest.csv"});
}

// Files read whole are refused above the limit, with the reason, before they fill the memory.
TEST(FilesUtilsTest, AFileTooBigIsRefusedByTheWholeFileReaders) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velky.csv"));
    {
        QFile big(path);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write("ID;NAZEV\r\n1;a\r\n");
        // resize() makes the file one byte larger than kMaxReadFileBytes without writing those
        // bytes.
        ASSERT_TRUE(big.resize(kMaxReadFileBytes + 1));
    }
    QString error;
    EXPECT_FALSE(ReadFileLimited(path, error));
    EXPECT_TRUE(error.contains(QStringLiteral("příliš velký"))) << error.toStdString();
    // A larger limit passed as the third argument lets the same file be read whole.
    EXPECT_EQ(ReadFileLimited(path, error, kMaxReadFileBytes + 1)->size(), kMaxReadFileBytes + 1);

    RecordingDialogService dialogs;
    const struct {
        const char* reader;
        std::function<bool()> read;
    } readers[] = {
        {"TextPreview", [&] { return TextPreview().loadFile(path); }},
        {"AuthorCsv", [&] {
             QString why;
             return AuthorCsv::read(path, {QStringLiteral("ID")}, why,
                                    [](const AuthorCsv::Line&, QString&) { return true; });
         }},
    };
    // Both readers return false for the oversized file.
    for (const auto& r : readers) EXPECT_FALSE(r.read()) << r.reader;

    // A CSV of records may be as large as the free memory holds, not larger: a file the size
    // of all the free memory (sparse, so the disk stays empty) is refused before it is read.
    ASSERT_TRUE(QFile::resize(path, MemoryFitLimit(1) + 1));
    dialogs.clear();
    EXPECT_FALSE(Tobj_csv9(dialogs).LoadFromFile(path));
    // Tobj_csv9 refuses the file with exactly one message.
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains(QStringLiteral("příliš velký"))) << dialogs.texts()[0].toStdString();
}
