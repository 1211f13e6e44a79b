/*
 * Tests the startup window TFStartupScreen: its fixed title and size, and the built-in picture in
 * Image1. loadSplash replaces that picture only with a JPEG from the folder that decodes. The
 * window keeps the lines added during the start and refuses to close while Ukoncit is set.
 */
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/startup/ui/TFStartupScreen.h"

TEST(TFStartupScreenTest, ShowsLinesOverTheBuiltInPicture) {
    TFStartupScreen screen;
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("V-ORKA SQL"));
    EXPECT_EQ(screen.size(), QSize(468, 450));
    // pictureFile stays empty while the built-in picture is shown.
    EXPECT_TRUE(screen.pictureFile().isEmpty());
    EXPECT_FALSE(screen.Image1->pixmap().isNull());
    screen.show();
    screen.appendLine(QStringLiteral("Start aplikace"));
    screen.appendLine(QStringLiteral("DM1: Inicializace programu"));
    EXPECT_EQ(screen.lines(), QStringList({QStringLiteral("Start aplikace"),
                                           QStringLiteral("DM1: Inicializace programu")}));
}

TEST(TFStartupScreenTest, LoadsASmallSplashPictureAndSkipsBrokenOnes) {
    QTemporaryDir dir;
    {
        QFile broken(dir.filePath(QStringLiteral("rozbity.jpg")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
    }
    TFStartupScreen screen;
    screen.loadSplash(dir.path());
    // A .jpg that does not decode is skipped, and the built-in picture stays.
    EXPECT_TRUE(screen.pictureFile().isEmpty()) << "the built-in picture stays";

    QFile::remove(dir.filePath(QStringLiteral("rozbity.jpg")));
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString file = dir.filePath(QStringLiteral("jaro.jpg"));
    ASSERT_TRUE(image.save(file, "JPG"));
    // A valid 320x200 JPEG is taken, its path is reported, and it is shown at its own size.
    screen.loadSplash(dir.path());
    EXPECT_EQ(screen.pictureFile(), file);
    EXPECT_EQ(screen.Image1->pixmap().size(), QSize(320, 200));
}

TEST(TFStartupScreenTest, CannotBeClosedWhileTheProgramMustEnd) {
    TFStartupScreen screen;
    screen.show();
    // With Ukoncit set, close is ignored and the window stays visible; once it is cleared, close
    // hides the window.
    screen.Ukoncit = true;
    screen.close();
    EXPECT_TRUE(screen.isVisible());
    screen.Ukoncit = false;
    screen.close();
    EXPECT_FALSE(screen.isVisible());
}
