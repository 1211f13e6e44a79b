#pragma once

#include <QString>
#include <QStringList>

// The text reports of the books saved into the DUMP folder: the lines joined by CR LF, UTF-8,
// written whole or not at all. The path written, or empty when the file could not be written.
QString SaveLedgerReport(const QString& dumpDir, const QString& fileName, const QStringList& lines);
