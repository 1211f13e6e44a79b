/*
 * Checks that the file-open dialog shown by AskOpenFileName, with WindowFit installed, sizes its
 * detail columns to their content on a 1366 × 768 screen. The test fills a temporary folder with
 * four long-named archives and then calls the blocking AskOpenFileName. A zero-delay timer runs
 * inside the dialog's event loop and waits until the tree view lists the files. It then checks
 * each column against its size hint, the columns' total against the viewport, and the frame
 * against the screen. Finally it rejects the dialog, so the call returns an empty string.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include "platform/ui/TextInputDialog.h"
#include "platform/ui/WindowFit.h"

namespace {

// On a notebook's 1366 × 768 screen the file dialog of "Obnova dat ze zálohy" shows the
// archives' names, sizes, types and dates whole: every column as wide as its longest text,
// all of them in the dialog's view, the dialog on the screen.
TEST(FileDialogColumnsTest, TheRestoreDialogShowsItsColumnsWholeOnA1366x768Screen) {
    // The test needs a primary screen that offers exactly this area; on any other screen it stops
    // here rather than measure against the wrong size.
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1366, 768));
    // Installed before AskOpenFileName creates the dialog, so whatever WindowFit does to windows
    // applies to that dialog when it is shown.
    WindowFit::install();
    QTemporaryDir folder;
    for (const char* name : {"2026-12-14 zaloha VSE.zip", "2026-12-15 zaloha firma STAVEBNI-2026.zip",
                             "2026-12-15 BEZP zaloha firma STAVEBNI-2026.zip",
                             "2026-12-15 zaloha firma STAVEBNI.zip"}) {
        QFile archive(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
        // 1 234 567 bytes each, so the size column has a multi-digit text to fit.
        archive.write(QByteArray(1234567, 'x'));
    }
    bool checked = false;
    // With zero delay the callback fires once the modal dialog's own event loop runs, which is
    // when activeModalWidget returns the dialog.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(files, nullptr);
        QAbstractItemView* view = files;  // its column hints are public there
        QHeaderView* header = files->header();
        // True only once the model lists all four archives, every section is at least its column's
        // hint wide, and the sections together fit the viewport without horizontal scrolling.
        const auto readable = [&] {
            if (files->model()->rowCount(files->rootIndex()) < 4) return false;
            int total = 0;
            for (int column = 0; column < header->count(); ++column) {
                if (header->sectionSize(column) < view->sizeHintForColumn(column)) return false;
                total += header->sectionSize(column);
            }
            return total <= files->viewport()->width();
        };
        // Polls for up to ten seconds because the model fills and the header resizes after the
        // dialog appears; the per-column checks below then report which column fell short.
        const bool whole = QTest::qWaitFor(readable, 10000);
        for (int column = 0; column < header->count(); ++column)
            EXPECT_GE(header->sectionSize(column), view->sizeHintForColumn(column)) << column;
        EXPECT_TRUE(whole);
        // The whole frame, title bar included, must lie inside the screen; a failure prints the
        // dialog's size.
        EXPECT_TRUE(QRect(0, 0, 1366, 768).contains(dialog->frameGeometry())) << dialog->width() << 'x' << dialog->height();
        checked = true;
        // Rejecting ends the dialog's loop, so AskOpenFileName returns and the test does not
        // block.
        dialog->reject();
    });
    // A rejected dialog yields an empty name; checked then confirms that the timer's checks ran
    // inside this call.
    EXPECT_EQ(AskOpenFileName(nullptr, QStringLiteral("Obnova dat ze zálohy"), folder.path(),
                              QStringLiteral("Zálohy dat (*.zip)")),
              QString());
    EXPECT_TRUE(checked);
}

}  // namespace
