/*
 * Derives a short tag for the machine from the first machine-id file with content, otherwise the
 * platform's machine id, otherwise the host name, hashed with SHA-256 and cut to two groups of
 * four hex digits.
 */
#include "core/startup/MachineTag.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSysInfo>

namespace {

QByteArray readMachineId() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray id = file.readAll().trimmed();
            if (!id.isEmpty()) return id;
        }
    }
    const QByteArray id = QSysInfo::machineUniqueId();
    return id.isEmpty() ? QSysInfo::machineHostName().toUtf8() : id;
}

}  // namespace

QString MachineTagOf(const QByteArray& machineId) {
    const QString hex = QString::fromLatin1(
        QCryptographicHash::hash(machineId, QCryptographicHash::Sha256).toHex().toUpper());
    // For a hash whose hex starts with 3FA9C21E, the tag is "3FA9 - C21E".
    return hex.left(4) + QStringLiteral(" - ") + hex.mid(4, 4);
}

QString MachineTag() {
    // Computed on the first call and kept for the life of the process.
    static const QString tag = MachineTagOf(readMachineId());
    return tag;
}
