#pragma once

#include <QMap>
#include <QString>

// One test of this test program run again in a child process, for what a test cannot change
// in its own process: the locale the engine starts with, a controlling terminal.
struct ChildTestRun {
    bool ended = false;  // false: killed after the time limit
    int exitCode = -1;
    QString output;  // standard output and error (or all the terminal showed)
};

enum class ChildTerminal { None, Pseudo };

// Runs the test `testName` ("Suite.Test") in a child with the variables of `environment` set
// (an empty value removes one) and VORKA_TEST_CHILD set; with ChildTerminal::Pseudo the child
// has a pseudo-terminal as its controlling terminal and standard streams, nobody typing.
ChildTestRun runTestInChild(const QString& testName, const QMap<QString, QString>& environment,
                            ChildTerminal terminal = ChildTerminal::None, int timeoutMs = 60000);

// True in the child of runTestInChild: the test body runs there, the parent only starts it.
bool isTestChild();
