/*
 * Finds the manuals folder under the program's base directory, reads the viewer download addresses
 * from the ini file and lists the folder's PDF files. load first reads seznam.txt into a
 * lower-cased allow list. It then walks the PDF files, deletes each one that a non-empty list does
 * not name, and returns the names of the others without extension, sorted case-insensitively. file
 * maps such a name back to a path.
 */
#include "shell/help/ManualList.h"

#include <QDir>
#include <QFile>

#include "core/files/IniFile.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "platform/textcodec/TextCodec.h"

QString ManualList::folder() {
    QString base = Akt_program.basedir;
    // The slash is added only when missing, so a base with or without a trailing slash gives the
    // same folder; an empty base leaves a path relative to the current directory.
    if (!base.isEmpty() && !base.endsWith(u'/')) base += u'/';
    return base + QStringLiteral("Manuály PDF");
}

QString ManualList::viewerPages() {
    return IniFile(IniFilePath())
        .readString(QStringLiteral("Internet"), QStringLiteral("ProhlizecPDF"),
                    QStringLiteral("https://okular.kde.org/ https://apps.gnome.org/Evince/ "
                                   "https://get.adobe.com/reader/"))
        .trimmed();
}

QStringList ManualList::load(const QString& folder) {
    const QDir dir(folder);
    QStringList listed;
    QFile list(dir.filePath(QStringLiteral("seznam.txt")));
    // A missing or unreadable list leaves listed empty, so nothing gets deleted.
    const bool hasList = list.open(QIODevice::ReadOnly);
    if (hasList)
        for (const QByteArray& line : list.readAll().split('\n')) {
            // Splitting on '\n' and then trimming also drops the '\r' of lines ending in CRLF.
            const QByteArray name = line.trimmed();
            if (name.isEmpty()) continue;
            // The list may be saved in UTF-8 or in Windows-1250: a file named in either reading
            // is a manual of this version.
            listed << QString::fromUtf8(name).toLower()
                   << TextCodec::decode(name, CodePage::Windows1250).toLower();
        }
    // Only a list that names some manual removes the others: an empty one removes nothing.
    const bool prune = !listed.isEmpty();
    QStringList names;
    const QStringList files =
        dir.entryList({QStringLiteral("*.pdf"), QStringLiteral("*.PDF")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // Both sides are lower-cased, so a file "Navod.PDF" matches a listed "navod.pdf".
        if (prune && !listed.contains(file.toLower())) {
            // The result of the removal is not checked; the file is left out of the returned names
            // either way.
            QFile::remove(dir.filePath(file));
            continue;
        }
        // Dropping the last four characters removes ".pdf" or ".PDF", e.g. "Tisk.PDF" gives
        // "Tisk".
        names << file.left(file.size() - 4);
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString ManualList::file(const QString& folder, const QString& name) {
    const QDir dir(folder);
    const QString upper = dir.filePath(name + QStringLiteral(".PDF"));
    const QString lower = dir.filePath(name + QStringLiteral(".pdf"));
    // The lower-case path is preferred and is also returned when neither file exists; the
    // upper-case path is returned only when it alone exists.
    return !QFile::exists(lower) && QFile::exists(upper) ? upper : lower;
}
