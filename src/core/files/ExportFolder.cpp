/*
 * Resolves the export folder: a path stored by setPath wins over the desktop default, and ensure
 * creates whichever applies.
 */
#include "core/files/ExportFolder.h"

#include <QDir>

#include "core/files/FilesUtils.h"

namespace {

QString& chosen() {
    static QString folder;
    return folder;
}

}  // namespace

QString ExportFolder::path() {
    if (!chosen().isEmpty()) return chosen();
    return QDir(SpecialFolderPath(SpecialFolder::Desktop))
        .filePath(QStringLiteral("V-ORKA/Exporty dat"));
}

QString ExportFolder::ensure() {
    const QString folder = path();
    // An empty string tells callers that creation failed.
    return ForceFolder(folder) ? folder : QString();
}

void ExportFolder::setPath(const QString& folder) { chosen() = folder; }
