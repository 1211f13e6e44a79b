/*
 * Tests the preset text files of a document kind in a year folder. Load and save use either a
 * per-centre file or a common file of the kind, and Before and After texts live in separate files.
 * Each test runs in a temporary directory and checks both what load returns and which files exist
 * on disk.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "documents/PresetTextFiles.h"
#include "support/FileSizeLimit.h"

namespace {

// Load prefers the centre's file over the common one and gives nothing when neither exists.
// Removing the centre file falls back to the common text.
TEST(PresetTextFiles, CentreFileFirstThenCommonThenNone) {
    QTemporaryDir dir;
    // This folder does not exist yet, and the first save has to create it before the file check
    // that follows can pass.
    const QString folder = dir.filePath("data/DEMO/2026");
    const PresetTextFiles files(folder, "VFA", "001");
    EXPECT_FALSE(files.load(PresetTextFiles::Before));

    EXPECT_EQ(files.save(PresetTextFiles::Before, false, "Společný\ntext"), QString());
    EXPECT_TRUE(QFile::exists(folder + "/VFA-A.TXT"));
    EXPECT_EQ(files.load(PresetTextFiles::Before), QStringLiteral("Společný\ntext"));
    EXPECT_EQ(files.save(PresetTextFiles::Before, true, "Fakturujeme Vám"), QString());
    EXPECT_TRUE(QFile::exists(folder + "/VFA001-A.TXT"));
    EXPECT_EQ(files.load(PresetTextFiles::Before), QStringLiteral("Fakturujeme Vám"));
    EXPECT_FALSE(files.load(PresetTextFiles::After));

    // Stored in Windows-1250 with CR LF line ends.
    QFile raw(folder + "/VFA-A.TXT");
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_EQ(raw.readAll(), QByteArray("Spole\xe8n\xfd\r\ntext"));

    files.removeCentre(PresetTextFiles::Before);
    EXPECT_EQ(files.load(PresetTextFiles::Before), QStringLiteral("Společný\ntext"));
    // A padded kind names the same files.
    EXPECT_EQ(PresetTextFiles(folder, "DL ", "001").path(PresetTextFiles::After, true),
              QDir(folder).absoluteFilePath("DL001-B.TXT"));
}

// A text that cannot be written whole (a full disk) leaves the one saved before.
TEST(PresetTextFiles, AFailedSaveKeepsTheOldText) {
    QTemporaryDir dir;
    const PresetTextFiles files(dir.path(), "VFA", "001");
    ASSERT_EQ(files.save(PresetTextFiles::Before, false, "Krátký text"), QString());
    {
        // The limit lasts only for this scope, so it makes the longer save fail and is gone again
        // before the old text is read back.
        const FileSizeLimit full(8);
        EXPECT_NE(files.save(PresetTextFiles::Before, false, "Mnohem delší text, který se už nevejde"), QString());
    }
    EXPECT_EQ(files.load(PresetTextFiles::Before), QStringLiteral("Krátký text"));
    // After the failed write only the old file is left, with no leftover temporary or hidden file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"VFA-A.TXT"});
}

TEST(PresetTextFiles, NamesStayInsideTheFolder) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("year");
    // Each of these centres would lead out of the folder or into a subfolder. So the centre path
    // is empty and the save returns an error text.
    for (const char* centre : {"../x", "..", "a/b", "a\\b", "/etc"}) {
        SCOPED_TRACE(centre);
        const PresetTextFiles files(folder, "VFA", centre);
        EXPECT_TRUE(files.path(PresetTextFiles::Before, true).isEmpty());
        EXPECT_FALSE(files.save(PresetTextFiles::Before, true, "x").isEmpty());
        // The common file of the kind is still usable.
        EXPECT_FALSE(files.path(PresetTextFiles::Before, false).isEmpty());
    }
    EXPECT_TRUE(
        PresetTextFiles(folder, "../V", "001").path(PresetTextFiles::After, false).isEmpty());
    // None of the refused names wrote a text file anywhere under the temporary directory.
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.TXT"}, QDir::Files).isEmpty());
}

}  // namespace
