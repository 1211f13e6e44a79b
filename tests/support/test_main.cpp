#include <QLocale>

#include <gtest/gtest.h>

#include "platform/ui/GuardedApplication.h"

// Every test program runs headless with one application object, the program's own (its
// guard catches what an event handler throws), so widget tests and GUI-free tests share one
// main.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
