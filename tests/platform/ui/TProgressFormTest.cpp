/*
 * Checks that TZip builds its progress window through the factory set with
 * setProgressWindowFactory, that this window is a TProgressForm with the expected label and cancel
 * caption, and that a cancel before an add makes Add return 0 and leaves the archive's bytes as
 * they were. The factory is process-wide state shared by every TZip, so the test resets it at its
 * end.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/ui/TProgressForm.h"
#include "platform/zip/TZip.h"
#include "support/RecordingDialogService.h"

// The zip runs show the program's progress window; its "&Cancel" stops an add, which then
// leaves the archive as it was.
TEST(TProgressFormTest, TheZipRunsShowItAndCancelStopsTheAdd) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.bin"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes 3 MiB (3 << 20 bytes) of 'd' as the file to add.
    f.write(QByteArray(3 << 20, 'd'));
    f.close();
    RecordingDialogService dialogs;

    QStringList shown;
    bool cancelFirst = false;
    TZip::setProgressWindowFactory([&]() -> std::unique_ptr<ZipProgress> {
        auto window = std::make_unique<TProgressForm>();
        EXPECT_EQ(window->label()->text(), QStringLiteral("wait ..."));
        EXPECT_EQ(window->cancelButton()->text(), QStringLiteral("&Cancel"));
        // With cancelFirst set, the window is already cancelled when TZip gets it, so the second
        // Add runs cancelled from its start.
        if (cancelFirst) window->cancelButton()->click();
        shown << QStringLiteral("okno");
        return window;
    });
    const QString archive = dir.filePath(QStringLiteral("a.zip"));
    {
        TZip zip(dialogs);
        zip.OpenArchive(archive);
        zip.FileSpecs = {file};
        EXPECT_EQ(zip.Add(), 1);
    }
    EXPECT_EQ(shown.size(), 1);
    // The archive after the first add, kept for a byte-by-byte comparison after the cancelled one.
    const QByteArray before = [&] {
        QFile a(archive);
        a.open(QIODevice::ReadOnly);
        return a.readAll();
    }();

    cancelFirst = true;
    {
        TZip zip(dialogs);
        zip.OpenArchive(archive);
        zip.NamedFiles = {{file, QStringLiteral("druhy.bin")}};
        EXPECT_EQ(zip.Add(), 0);
    }
    QFile a(archive);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), before);

    // A caller that shows its own progress, or asks for none, gets no window.
    cancelFirst = false;
    shown.clear();
    TZip zip(dialogs);
    zip.OpenArchive(archive);
    // With ShowProgressDialog false the factory must not be called, which an empty shown proves.
    zip.ShowProgressDialog = false;
    zip.ExtractFolder = dir.filePath(QStringLiteral("ven"));
    QDir().mkpath(zip.ExtractFolder);
    EXPECT_EQ(zip.Extract(), 1);
    EXPECT_TRUE(shown.isEmpty());
    // An empty factory stops the lambda, which captures this test's locals, from being called
    // after they are gone.
    TZip::setProgressWindowFactory({});
}
