/*
 * Locates, copies, saves and deletes report template files in the user's PTS folder and in its
 * shipped subfolder. Each public operation first passes the stored name through fileName() and
 * shows an error when the name is refused. It then looks files up with find(), so letter case on
 * disk does not matter.
 */
#include "core/reports/ReportFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include "platform/dialogs/DialogService.h"

namespace {

QString refused(const QString& name) {
    return QStringLiteral("Název tiskové sestavy \"%1\" není platný název souboru.").arg(name);
}

}  // namespace

std::optional<QString> ReportFiles::fileName(const QString& nazevPts) {
    QString name = nazevPts.trimmed();
    // With Unicode properties, \w also matches Czech letters. Slash, backslash and colon are not
    // allowed, so no folder or drive can be named; ".." is refused separately because single dots
    // are allowed. "Faktura" becomes "Faktura.PTS", and "../x" is refused.
    static const QRegularExpression bare(QStringLiteral("^[\\w][\\w .+-]*$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    if (name.isEmpty() || !bare.match(name).hasMatch() || name.contains(QStringLiteral("..")))
        return std::nullopt;
    if (!name.endsWith(QStringLiteral(".PTS"), Qt::CaseInsensitive)) name += QStringLiteral(".PTS");
    return name;
}

QString ReportFiles::authorDir() const { return dir_ + QStringLiteral("/autor"); }

QString ReportFiles::find(const QString& folder, const QString& fileName) {
    const QDir d(folder);
    for (const QString& entry : d.entryList(QDir::Files))
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0) return d.filePath(entry);
    return {};
}

QString ReportFiles::userTemplate(const QString& nazevPts, DialogService& dialogs) const {
    const std::optional<QString> name = fileName(nazevPts);
    if (!name) {
        dialogs.error(refused(nazevPts));
        return {};
    }
    // The user's own copy always wins over the shipped template.
    if (QString own = find(dir_, *name); !own.isEmpty()) return own;
    const QString shipped = find(authorDir(), *name);
    if (shipped.isEmpty()) {
        dialogs.error(QStringLiteral("Tisková sestava %1 neexistuje.").arg(*name));
        return {};
    }
    QDir().mkpath(dir_);
    const QString target = dir_ + QLatin1Char('/') + *name;
    if (QFile::copy(shipped, target)) {
        // Adds owner write permission so the copy can later be edited and saved even when the
        // shipped file was read-only.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        dialogs.showMessage(
            QStringLiteral("Založení nové tiskové sestavy dle vzoru bylo provedeno !!!"));
        return target;
    }
    dialogs.showMessage(
        QStringLiteral("Založení nové tiskové sestavy DLE VZORU NEBYLO provedeno !!!"));
    // When the copy fails, the run still goes on with the shipped template.
    return shipped;
}

bool ReportFiles::save(const QString& nazevPts, const QByteArray& content,
                       DialogService& dialogs) const {
    const std::optional<QString> name = fileName(nazevPts);
    if (!name) {
        dialogs.error(refused(nazevPts));
        return false;
    }
    QDir().mkpath(dir_);
    const QString existing = find(dir_, *name);
    // Writing to the existing file under its own spelling keeps a second file that differs only in
    // case from appearing. QSaveFile replaces the file only on commit, and a short write counts as
    // a failure.
    QSaveFile file(existing.isEmpty() ? dir_ + QLatin1Char('/') + *name : existing);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(content) != content.size() ||
        !file.commit()) {
        dialogs.error(
            QStringLiteral("Tiskovou sestavu %1 nelze uložit: %2").arg(*name, file.errorString()));
        return false;
    }
    return true;
}

bool ReportFiles::deleteUserCopy(const QString& nazevPts, DialogService& dialogs) const {
    const std::optional<QString> name = fileName(nazevPts);
    if (!name) {
        dialogs.error(refused(nazevPts));
        return false;
    }
    const QString own = find(dir_, *name);
    // With no user copy there is nothing to delete, so false is returned without a message.
    if (own.isEmpty()) return false;
    // The user is asked only about a name with no shipped template, and No is the default button.
    if (find(authorDir(), *name).isEmpty() &&
        !dialogs.ask(QStringLiteral("Ke sestavě %1 neexistuje autorská předloha, smazáním ji "
                                    "ztratíte úplně. Opravdu smazat ?")
                         .arg(*name),
                     DialogButton::No))
        return false;
    if (!QFile::remove(own)) {
        dialogs.error(QStringLiteral("Sestavu %1 nelze smazat.").arg(*name));
        return false;
    }
    dialogs.showMessage(QStringLiteral("Uživatelská sestava smazána."));
    return true;
}
