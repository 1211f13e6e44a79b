#pragma once

#include <QFile>
#include <QProcess>
#include <QString>

// Writes a real Excel 97-2003 workbook with python3-xlwt (the script gets `xlwt`, `sys` and
// the path as sys.argv[1]); false when it could not be written.
inline bool writeXlwtWorkbook(const QString& path, const QString& script) {
    // The Debian package python3-xlwt serves the system's interpreter.
    const QString system = QStringLiteral("/usr/bin/python3");
    QProcess python;
    python.start(QFile::exists(system) ? system : QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import sys, xlwt\n") + script, path});
    if (!python.waitForFinished(60000)) return false;
    return python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0 &&
           QFile::exists(path);
}
