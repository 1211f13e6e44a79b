/*
 * Tests a bounded log: LogBuffer keeps only its newest lines up to a limit while counting every
 * line added, renders its lines for the clipboard with CRLF endings and saves them to a file with
 * LF endings.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/dialogs/LogBuffer.h"

namespace {

// Returns "<missing>" when the file cannot be opened, so an empty file and an absent one can be
// told apart.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(LogBufferTest, KeepsTheNewestLinesWithinItsBound) {
    // With a bound of 3, adding 1 to 5 leaves 3, 4 and 5, while totalAdded still counts all 5.
    LogBuffer log(3);
    for (int i = 1; i <= 5; ++i) log.AddLine(QString::number(i));
    EXPECT_EQ(log.lines(), (QStringList{"3", "4", "5"}));
    EXPECT_EQ(log.totalAdded(), 5);
    const int generation = log.generation();
    // Clearing resets both counts and changes the generation number.
    log.ClearLines();
    EXPECT_EQ(log.lineCount(), 0);
    EXPECT_EQ(log.totalAdded(), 0);
    EXPECT_NE(log.generation(), generation);
}

TEST(LogBufferTest, ClipboardTextEndsEveryLineWithCrLf) {
    LogBuffer log;
    log.AddLine("první");
    log.AddLine2("");
    EXPECT_EQ(log.clipboardText(), u"první\r\n\r\n"_qs);
}

TEST(LogBufferTest, SavingReplacesTheFileAndAnEmptyLogWritesAnEmptyFile) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("lw.txt");
    LogBuffer log;
    log.AddLine("řádek 1");
    log.AddLine("řádek 2");
    ASSERT_TRUE(log.saveToFile(path));
    // The file holds UTF-8 text with each line ended by a bare LF.
    EXPECT_EQ(readFile(path), u"řádek 1\nřádek 2\n"_qs.toUtf8());
    log.ClearLines();
    // Saving an empty log overwrites the file with zero bytes; a path in a missing folder makes
    // the save return false.
    ASSERT_TRUE(log.saveToFile(path));
    EXPECT_EQ(readFile(path), QByteArray());
    EXPECT_FALSE(log.saveToFile(tmp.filePath("missing/folder/lw.txt")));
}

}  // namespace
