/*
 * Supplies the program's start-up picture. load asks SplashChoice for a file of the given folder
 * and falls back to the picture that builtIn draws when nothing is chosen or the chosen file does
 * not load. The optional out parameter reports which file was used.
 */
#include "core/startup/ui/StartupPicture.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>

#include "core/startup/SplashChoice.h"

QString StartupPicture::splashFolder() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Splash");
}

QPixmap StartupPicture::builtIn() {
    QPixmap picture(kWidth, kHeight);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, kWidth, kHeight);
    gradient.setColorAt(0, QColor(20, 60, 140));
    gradient.setColorAt(1, QColor(110, 170, 230));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("V-ORKA SQL 2026"));
    return picture;
}

QPixmap StartupPicture::load(const QString& folder, QString* file) {
    // The out file is cleared first, so every fallback leaves it empty; it is set only after a
    // successful load.
    if (file) file->clear();
    const QString chosen = SplashChoice::choose(folder);
    QPixmap picture;
    if (chosen.isEmpty() || !picture.load(chosen)) return builtIn();
    if (file) *file = chosen;
    return picture;
}
