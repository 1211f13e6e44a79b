#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/startup/ui/StartupPicture.h"
#include "shell/users/ui/TDLogin.h"

// The login shows the program's picture: a picture of the Splash folder the program ships,
// else its own drawn one.
TEST(TDLoginTest, ShowsTheProgramsPicture) {
    QTemporaryDir empty;
    QTemporaryDir splash;
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(splash.filePath(QStringLiteral("jaro.jpg")), "JPG"));
    const struct {
        QString folder;
        QSize picture;
    } cases[] = {{empty.filePath(QStringLiteral("Splash")), StartupPicture::builtIn().size()},
                 {splash.path(), QSize(320, 200)}};
    for (const auto& c : cases) {
        TDLogin login({QStringLiteral("Novák")}, nullptr, c.folder);
        ASSERT_NE(login.Image1, nullptr);
        EXPECT_EQ(login.Image1->pixmap().size(), c.picture) << c.folder.toStdString();
    }
}
