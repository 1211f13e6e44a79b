/*
 * Writes a report's lines into the dump folder through QSaveFile, which replaces the target only
 * on a successful commit, so a failed write leaves no partial file.
 */
#include "books_double/LedgerReportFile.h"

#include <QDir>
#include <QSaveFile>

QString SaveLedgerReport(const QString& dumpDir, const QString& fileName, const QStringList& lines) {
    QDir().mkpath(dumpDir);
    const QString path = QDir(dumpDir).filePath(fileName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return {};
    // Every line ends in CR LF, the last one included.
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return file.commit() ? path : QString();
}
