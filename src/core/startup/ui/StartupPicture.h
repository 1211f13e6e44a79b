#pragma once

#include <QPixmap>
#include <QString>

// The program's picture, shown by the start-up screen and the login: one of the pictures the
// program ships in its Splash folder (picked by SplashChoice), or the program's own drawn
// picture when none qualifies or loads.
class StartupPicture {
public:
    // The size of the drawn picture.
    static constexpr int kWidth = 452;
    static constexpr int kHeight = 271;

    // The program folder's "Splash".
    static QString splashFolder();
    // "V-ORKA SQL 2026" on a blue gradient.
    static QPixmap builtIn();
    // A picture of the folder, its file in `file`; the built-in picture and an empty file
    // when none qualifies or loads.
    static QPixmap load(const QString& folder, QString* file = nullptr);
};
