// Lays out the self-contained program folder, as an installer would: the executable, SQL/,
// PTS/ (shipped templates in PTS/autor), Splash/, "Importy dat"/, Data/ and DUMP/, and a
// system database created from the SQL scripts, with the shipped report definitions, when
// the folder has none yet.
// Usage: vorka-install <source-root> <program-folder>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "core/startup/IniSettings.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/structure/DatabaseStructure.h"
#include "platform/db/Error.h"

namespace {

// Copies the file unless the target already is its copy (same size and modification time,
// which the copy takes over), so running the installer again does not rewrite the folder.
bool copyFile(const QString& from, const QString& to) {
    const QFileInfo source(from), target(to);
    if (target.exists() && target.size() == source.size() &&
        target.lastModified() == source.lastModified())
        return true;
    if (target.exists() && !QFile::remove(to)) return false;
    if (!QFile::copy(from, to)) return false;
    QFile copy(to);
    return copy.open(QIODevice::ReadWrite) &&
           copy.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
}

// Copies the folder's files (and subfolders) over the target's; other files there stay.
bool copyFolder(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) return false;
    const QDir source(from);
    bool ok = true;
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + u'/' + source.relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        ok = copyFile(file, target) && ok;
    }
    return ok;
}

void fail(const QString& text) { std::fprintf(stderr, "vorka-install: %s\n", qPrintable(text)); }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        fail(QStringLiteral("usage: vorka-install <source-root> <program-folder>"));
        return 2;
    }
    const QString root = QDir(args[1]).absolutePath();
    const QString dist = QDir(args[2]).absolutePath();
    if (!QDir().mkpath(dist)) {
        fail(QStringLiteral("cannot create ") + dist);
        return 1;
    }

    bool ok = copyFile(QStringLiteral(VORKA_EXECUTABLE), dist + QStringLiteral("/vorka"));
    ok = copyFolder(root + QStringLiteral("/sql"), dist + QStringLiteral("/SQL")) && ok;
    ok = copyFolder(root + QStringLiteral("/data/PTS"), dist + QStringLiteral("/PTS")) && ok;
    ok = copyFolder(root + QStringLiteral("/data/Splash"), dist + QStringLiteral("/Splash")) && ok;
    ok = copyFolder(root + QStringLiteral("/data/vstupni_importy_ucto"),
                    dist + QStringLiteral("/vstupni_importy_ucto")) &&
         ok;
    ok = copyFolder(root + QStringLiteral("/data/Importy dat"),
                    dist + QStringLiteral("/Importy dat")) &&
         ok;
    ok = copyFolder(root + QStringLiteral("/data/matrice_ucto"),
                    dist + QStringLiteral("/matrice_ucto")) &&
         ok;
    if (!ok) {
        fail(QStringLiteral("cannot copy the program files into ") + dist);
        return 1;
    }

    // The same settings the program reads: data folder, database user and password.
    InitProgramPaths(dist);
    ReadIni(IniPart::Data);
    QDir().mkpath(dist + QStringLiteral("/Data"));
    const QString systemDb = Akt_program.datadir + QStringLiteral("System_data.gdb");
    if (DatabaseStructure::databaseExists(systemDb, Akt_program.dbuser, Akt_program.dbpassword)) {
        // Kept as it is (it may hold the users' work), but used only when it is whole.
        const QString fault = DatabaseStructure::SystemDatabaseFault(
            systemDb, Akt_program.dbuser, Akt_program.dbpassword, true);
        if (fault.isEmpty()) return 0;
        fail(QStringLiteral("the system database %1 is not usable: %2\nMove it away and run the "
                            "installer again to create a new one.")
                 .arg(systemDb, fault));
        return 1;
    }
    // Built under a name of its own with the shipped report definitions of every view (and the
    // shipped filters beside them) and renamed when complete, so an installer stopped at any
    // moment leaves no half-built file.
    try {
        DatabaseStructure::createSystemDatabase(systemDb, dist + QStringLiteral("/SQL"),
                                                Akt_program.dbuser, Akt_program.dbpassword,
                                                dist + QStringLiteral("/Importy dat/sest.csv"));
    } catch (const db::Error& e) {
        fail(QStringLiteral("cannot create ") + systemDb + QStringLiteral(": ") + e.message());
        return 1;
    }
    std::printf("vorka-install: created %s\n", qPrintable(systemDb));
    return 0;
}
