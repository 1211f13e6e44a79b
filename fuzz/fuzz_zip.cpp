// Feeds any bytes to TZip as an archive: its listing, then an extract of every entry into a
// fresh folder, with and without folder names and with a password. The seeds are archives
// written by Python's zipfile: ordinary and Zip64 entries, names leading out of the folder,
// a link, an entry that unpacks to more than it states and one marked as encrypted. A hostile
// archive may be refused (ZipException); nothing may be written outside the folder.
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/zip/TZip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = fuzz::file(fuzz::bytes(data, size), QStringLiteral(".zip"));
    if (!file) return 0;
    QTemporaryDir parent(QStringLiteral("/tmp/vorka-fuzz-zip-XXXXXX"));
    if (!parent.isValid()) return 0;
    const QString target = parent.filePath(QStringLiteral("cil"));
    QDir().mkpath(target);
    fuzz::QuietDialogs dialogs;
    for (const int options : {TZip::ExtractFolderNames, 0}) {
        try {
            TZip zip(dialogs);
            zip.OpenArchive(file->fileName());
            if (options == 0) zip.SetPassword(QStringLiteral("heslo"));
            zip.ExtractFolder = target;
            zip.ExtractOptions = options;
            (void)zip.Extract();
        } catch (const ZipException&) {
        }
    }
    // Only the target folder may have been written into.
    if (QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) !=
        QStringList{QStringLiteral("cil")})
        std::abort();
    return 0;
}
