#include <QLocale>

#include <gtest/gtest.h>

#include "platform/db/ActionUnit.h"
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
    // An action that leaves writes in the shared transaction fails the test it ran in.
    db::ActionUnit::setLeftoverHook([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    return RUN_ALL_TESTS();
}
