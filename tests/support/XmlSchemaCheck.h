#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>

// Public files under shared/testdata beside the checkout (tax office schemas and the like):
// ../shared/testdata from the repository root, or one level higher for a worktree in a
// folder of worktrees.
inline QString SharedTestData(const QString& relative) {
    for (const char* up : {"/../shared/testdata", "/../../shared/testdata"}) {
        const QDir dir(QStringLiteral(VORKA_SOURCE_DIR) + QLatin1String(up));
        if (dir.exists()) return dir.filePath(relative);
    }
    return QDir(QStringLiteral(VORKA_SOURCE_DIR "/../shared/testdata")).filePath(relative);
}

// Validates an XML file against an XSD with xmllint; answers empty when it passes, else
// xmllint's complaint. A missing xmllint or schema is a failure, never a pass.
inline QString XmlSchemaErrors(const QString& file, const QString& schema) {
    if (!QFileInfo::exists(schema)) return QStringLiteral("schema missing: ") + schema;
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                        schema, file});
    if (!p.waitForStarted(10000)) return QStringLiteral("xmllint cannot be started");
    p.waitForFinished(60000);
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return {};
    return QString::fromUtf8(p.readAllStandardError());
}
