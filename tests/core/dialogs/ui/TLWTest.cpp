/*
 * Tests TLW, the window that mirrors a LogBuffer in its text edit m. The buffer's bound drops the
 * oldest lines, closing the window empties the buffer, and a show request from the buffer opens
 * the window. Saving and copying report through the RecordingDialogService, and the program-log
 * window saves into its own file rather than into the dump folder.
 */
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/dialogs/LogBuffer.h"
#include "core/dialogs/ui/TLW.h"
#include "core/startup/ProgramState.h"
#include "support/RecordingDialogService.h"

namespace {

TEST(TLWTest, FollowsTheBufferAndClosingEmptiesIt) {
    RecordingDialogService dialogs;
    QTemporaryDir tmp;
    LogBuffer log(5);
    TLW window(log, dialogs, tmp.filePath("lw.txt"));
    window.AddLine("1");
    window.show();
    EXPECT_EQ(window.m->toPlainText(), "1");
    for (int i = 2; i <= 4; ++i) window.AddLine(QString::number(i));
    // Lines added after show() reach the edit through syncLines(), which the test calls directly.
    window.syncLines();
    EXPECT_EQ(window.m->toPlainText(), "1\n2\n3\n4");
    for (int i = 5; i <= 20; ++i) window.AddLine(QString::number(i));  // past the bound
    window.syncLines();
    EXPECT_EQ(window.m->toPlainText(), "16\n17\n18\n19\n20");

    window.close();
    EXPECT_EQ(log.lineCount(), 0);
    EXPECT_EQ(window.m->toPlainText(), "");
}

TEST(TLWTest, SavesToItsFileAndCopiesToTheClipboard) {
    RecordingDialogService dialogs;
    QTemporaryDir tmp;
    const QString path = tmp.filePath("lw.txt");
    LogBuffer log;
    TLW window(log, dialogs, path);
    // The text edit's first action names the save file, and its text ends with the path.
    EXPECT_TRUE(window.m->actions().at(0)->text().endsWith(path));

    window.saveToFile();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // An empty buffer saves as an empty file and raises no message.
    EXPECT_EQ(file.readAll(), QByteArray());
    EXPECT_TRUE(dialogs.texts().isEmpty());

    log.AddLine("a");
    log.AddLine("b");
    window.copyToClipboard();
    // Copying ends every line with CRLF, including the last, and confirms with one text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\r\nb\r\n");
    EXPECT_EQ(
        dialogs.texts(),
        QStringList{
            u"Hotovo - informace uloženy do Schránky. Použijte CTRL-V pro vyvolání v aplikaci XLS."_qs});

    // A path in a folder that does not exist makes the save fail with exactly one Error dialog.
    TLW broken(log, dialogs, tmp.filePath("no/such/folder/lw.txt"));
    dialogs.clear();
    broken.saveToFile();
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().at(0).type, DialogType::Error);
}

// The window of the program's log saves into its own file: DUMP/log.txt is the main window's
// log alone.
TEST(TLWTest, TheProgramLogWindowSavesIntoItsOwnFile) {
    // In test mode QStandardPaths answers test locations. The mode and Akt_program.dumpdir are
    // both restored at the end.
    QStandardPaths::setTestModeEnabled(true);
    RecordingDialogService dialogs;
    QTemporaryDir dump;
    const QString dumpDir = Akt_program.dumpdir;
    Akt_program.dumpdir = dump.path();
    QFile::remove(TLW::programLogFile());
    QPointer<TLW> window = TLW::showProgramLog(nullptr);
    window->saveToFile();
    EXPECT_TRUE(QFile::exists(TLW::programLogFile()));
    // Nothing is written as log.txt in the dump folder.
    EXPECT_FALSE(QFile::exists(dump.filePath(QStringLiteral("log.txt"))));
    EXPECT_TRUE(dialogs.texts().isEmpty());
    window->close();
    Akt_program.dumpdir = dumpDir;
    QStandardPaths::setTestModeEnabled(false);
}

TEST(TLWTest, ShowRequestFromCoreShowsTheWindow) {
    RecordingDialogService dialogs;
    LogBuffer log;
    TLW window(log, dialogs, "/tmp/lw.txt");
    log.AddLine("z jádra");
    // requestShow() on the buffer alone makes the window visible with the buffer's lines.
    log.requestShow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.m->toPlainText(), u"z jádra"_qs);
}

}  // namespace
