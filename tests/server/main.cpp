#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include "ServerSetup.h"

// The tests, or with "--child PATH COMMAND ARGS..." the other workstation's part.
int main(int argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1 && args.at(1) == QLatin1String("--child")) return runChild(args.mid(2));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
