/*
 * Maps a document kind and an optional cost centre to preset text files in one folder. It reads
 * them with the per-centre file preferred, writes them whole and removes the per-centre file.
 * Every operation goes through path(), which returns empty when the kind or centre is not a plain
 * name.
 */
#include "documents/PresetTextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/files/FilesUtils.h"
#include "platform/textcodec/TextCodec.h"

namespace {

// Letters, digits, '_' and '-' only: no separators, no "..", no drive.
bool plainName(const QString& part) {
    // With Unicode properties, \w also matches non-ASCII letters; the pattern matches an empty
    // string as well, which lets the common name be formed without a centre.
    static const QRegularExpression plain(QStringLiteral("^[\\w-]*$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    return plain.match(part).hasMatch();
}

}  // namespace

PresetTextFiles::PresetTextFiles(const QString& folder, const QString& kind, const QString& centre)
    : folder_(folder), kind_(kind), centre_(centre) {}

QString PresetTextFiles::path(Position position, bool perCentre) const {
    const QString kind = kind_.trimmed();
    const QString centre = perCentre ? centre_.trimmed() : QString();
    // An empty kind is refused separately, since the pattern would accept it.
    if (kind.isEmpty() || !plainName(kind) || !plainName(centre)) return {};
    // For example, kind "FA", centre "01" and Before give "FA01-A.TXT", while the common name is
    // "FA-A.TXT".
    const QString name =
        kind + centre + (position == Before ? QStringLiteral("-A.TXT") : QStringLiteral("-B.TXT"));
    const QString full = QDir(folder_).absoluteFilePath(name);
    // A second check that the file's directory is the folder itself.
    if (QFileInfo(full).absolutePath() != QDir(folder_).absolutePath()) return {};
    return full;
}

std::optional<QString> PresetTextFiles::load(Position position) const {
    // The per-centre file is tried first, then the common one; an unusable name or a file that
    // will not open moves on to the next.
    for (bool perCentre : {true, false}) {
        const QString file = path(position, perCentre);
        QFile f(file);
        if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) continue;
        QString text = TextCodec::decode(f.readAll(), CodePage::Windows1250);
        // Texts are handed out with LF line ends.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return text;
    }
    return std::nullopt;
}

QString PresetTextFiles::save(Position position, bool perCentre, const QString& text) const {
    const QString file = path(position, perCentre);
    if (file.isEmpty()) return QStringLiteral("Neplatný název souboru textu dokladu.");
    if (!QDir().mkpath(folder_)) return QStringLiteral("Nelze vytvořit složku ") + folder_;
    QString lines = text;
    // Collapsing CRLF first stops existing pairs from turning into CR CR LF in the next step.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\n', QStringLiteral("\r\n"));
    // Written under another name and renamed when whole: a failed write keeps the old text.
    return WriteFileWhole(file, TextCodec::encode(lines, CodePage::Windows1250));
}

void PresetTextFiles::removeCentre(Position position) const {
    const QString file = path(position, true);
    // The result of QFile::remove is ignored, so a missing file is not an error.
    if (!file.isEmpty()) QFile::remove(file);
}
